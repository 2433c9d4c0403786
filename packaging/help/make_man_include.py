#!/usr/bin/env python3
"""Writes the commands' part of the manual page corvane(1) for help2man.

    make_man_include.py CORVANE OUTPUT

help2man makes the page from `corvane --help` and `corvane --version`; this
adds a section COMMANDS with the help text of every command that
`corvane --help` lists (`corvane COMMAND --help`) and of each of its
actions (`corvane COMMAND ACTION --help`), set in roff: paragraphs
filled, the usage lines, tables and examples as printed, and each option as a
tagged paragraph.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corvane_help  # noqa: E402


def escape(text):
    """Roff text: a line that starts with "." or "'" would be a request, and
    one that starts with "[" a section heading of help2man's include file,
    such as a wrapped usage line "[-o FILE]"; a zero-width "\\&" keeps each
    as text."""
    text = text.replace("\\", "\\e")
    return re.sub(r"^([.'\[])", r"\\&\1", text, flags=re.M)


def literal(text):
    """Text with its hyphens as the minus signs that a user types."""
    return escape(text).replace("-", "\\-")


def preformatted(lines, indent=False):
    body = "\n".join(literal(line) for line in lines)
    return f".RS\n.nf\n{body}\n.fi\n.RE" if indent else f".nf\n{body}\n.fi"


def option_heading(option):
    value = f" \\fI{literal(option.value)}\\fR" if option.value else ""
    return ", ".join(f"\\fB{literal(name)}\\fR" for name in option.names) + value


def command_section(command, parent=None):
    out = [f'.SS "{parent.name + " " if parent else ""}{command.name}"']
    for i, block in enumerate(corvane_help.blocks(command.help)):
        if i == 0:
            lines = corvane_help.usage_of(command.help)
            out += [".PP", preformatted(lines)]
        elif block[0] == "Options:":
            out += [".PP", "Options:"]
            for option in corvane_help.options_of(command.help):
                out += [".TP", option_heading(option), escape(option.description)]
        elif block[0].endswith(":") and all(line.startswith(" ") for line in block[1:]) and len(block) > 1:
            out += [".PP", escape(block[0]), preformatted([line.strip() for line in block[1:]], indent=True)]
        elif all(line.startswith(" ") for line in block):
            out += [".PP", preformatted(block, indent=False)]
        else:
            out += [".PP", escape(" ".join(line.strip() for line in block))]
    return "\n".join(out)


def main(program, output):
    _, _, commands = corvane_help.read(program)
    sections = []
    for command in commands:
        sections.append(command_section(command))
        sections += [command_section(action, command) for action in command.actions]
    text = "[COMMANDS]\n" + "\n".join(sections) + "\n"
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(*sys.argv[1:])
