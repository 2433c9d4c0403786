#!/usr/bin/env python3
"""Writes the commands' part of the manual page corvane(1) for help2man.

    make_man_include.py CORVANE OUTPUT README

help2man makes the page from `corvane --help` and `corvane --version`; this
adds a section COMMANDS with the help text of every command that
`corvane --help` lists (`corvane COMMAND --help`) and of each of its
actions (`corvane COMMAND ACTION --help`), set in roff: paragraphs
filled, the usage lines, tables and examples as printed, and each option as a
tagged paragraph. EXAMPLES are the README's examples of the tool (the first
sh block of its part on `corvane`, each command with its comment), and SEE
ALSO names the tools that the README compares it with.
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


# The tools that corvane stands beside: its exit statuses are grep's and
# diff's, check --duplicates does what sort | uniq -d does with places, and
# iconv converts the texts in UTF-16 that it refuses.
SEE_ALSO = ["diff(1)", "grep(1)", "iconv(1)", "sort(1)", "uniq(1)"]


def readme_examples(readme):
    """(command, comment) of the README's first sh block in its part on the tool."""
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    part = text.split("\n## The command-line tool `corvane`", 1)[1]
    block = part.split("```sh\n", 1)[1].split("```", 1)[0]
    examples = []
    for line in block.splitlines():
        command, _, comment = line.partition("#")
        if command.strip():
            examples.append((command.strip(), comment.strip()))
    return examples


def examples_section(examples):
    out = ["[EXAMPLES]"]
    for command, comment in examples:
        out += [".TP", f"\\fB{literal(command)}\\fR"]
        if comment:
            out.append(escape(comment[0].upper() + comment[1:] + ("" if comment.endswith(".") else ".")))
    return "\n".join(out)


def see_also_section():
    pages = [re.fullmatch(r"(.+)\((\d)\)", page).groups() for page in SEE_ALSO]
    lines = [f".BR {name} ({section}){',' if i + 1 < len(pages) else ''}" for i, (name, section) in enumerate(pages)]
    return "[SEE ALSO]\n" + "\n".join(lines)


def main(program, output, readme):
    _, _, commands = corvane_help.read(program)
    sections = []
    for command in commands:
        sections.append(command_section(command))
        sections += [command_section(action, command) for action in command.actions]
    text = "[COMMANDS]\n" + "\n".join(sections) + "\n"
    text += examples_section(readme_examples(readme)) + "\n" + see_also_section() + "\n"
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(*sys.argv[1:])
