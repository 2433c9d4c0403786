"""corvane's help texts, read from the program itself.

The manual page and the bash completion are made from what the built
`corvane` prints for --help and COMMAND --help, so that they list exactly its
commands and options. The help texts follow one layout:

    Usage: corvane generate --start BODY [--meid] ...
                            [--copies N] ...          (usage continued)

    Paragraph text, wrapped ...

    Options:
      --start BODY   description, continued on
                     lines indented further
      -h, --help     show this help

    Commands:
      generate   summary, continued on
                 lines indented further

A command with actions of its own (corvane ledger ACTION) lists them under
"Actions:" in the same layout, and each action has a help text of its own.
"""
import re
import subprocess
from dataclasses import dataclass, field

# An option's names and value in the first column, e.g. "-h, --help",
# "--step N", "-o FILE", "--eol lf|crlf".
_ENTRY = re.compile(r"^  (\S.*?)(?:\s{2,}(\S.*))?$")


@dataclass
class Option:
    names: list            # e.g. ["-h", "--help"]
    value: str | None      # e.g. "N", "FILE", "lf|crlf"; None for a flag
    description: str

    def choices(self):
        """The values of an option whose value is a list such as lf|crlf."""
        if self.value and "|" in self.value:
            return self.value.split("|")
        return []

    def takes_file(self):
        return bool(self.value) and re.fullmatch(r"[A-Z]*(FILE|INPUT|OUTPUT)[A-Z]*", self.value) is not None


@dataclass
class Command:
    name: str
    summary: str
    help: str = ""
    options: list = field(default_factory=list)
    actions: list = field(default_factory=list)  # a command's own commands ("Actions:"), as Commands

    def usage(self):
        """The usage lines, the first without its 'Usage: ' prefix."""
        return usage_of(self.help)

    def takes_files(self):
        """Whether the command's operands (INPUT, FILE...) name files."""
        operands = re.sub(r"\[?-[^\]]*\]?", " ", " ".join(self.usage()).split(None, 2)[-1])
        return re.search(r"\b[A-Z]*(FILE|INPUT)[A-Z]*\b", operands) is not None


def run(program, *arguments):
    return subprocess.run([program, *arguments], check=True, capture_output=True, text=True,
                          env={"PATH": "/usr/bin:/bin", "LC_ALL": "C"}).stdout


def blocks(text):
    """The text's blocks (runs of lines between empty lines), each a list of lines."""
    result, block = [], []
    for line in text.splitlines():
        if line.strip():
            block.append(line.rstrip())
        elif block:
            result.append(block)
            block = []
    if block:
        result.append(block)
    return result


def entries(block):
    """The entries of an indented two-column list, as (first column, text)."""
    result = []
    for line in block:
        match = _ENTRY.match(line)
        if match:
            result.append([match.group(1), match.group(2) or ""])
        elif result and line.startswith("   "):
            result[-1][1] = (result[-1][1] + " " + line.strip()).strip()
    return result


def section(text, heading):
    """The lines of the block that starts with the line HEADING (e.g. 'Options:')."""
    for block in blocks(text):
        if block[0] == heading:
            return block[1:]
    return []


def parse_option(first_column, description):
    names, value = [], None
    for part in first_column.split(", "):
        name, _, rest = part.partition(" ")
        names.append(name)
        value = rest.strip() or value
    return Option(names, value, description)


def options_of(text):
    return [parse_option(*entry) for entry in entries(section(text, "Options:"))]


def usage_of(text):
    lines = blocks(text)[0]
    return [lines[0].removeprefix("Usage: ")] + [line.strip() for line in lines[1:]]


def read(program):
    """(program help, version text, [Command]) from the program."""
    top = run(program, "--help")
    commands = [Command(name, summary) for name, summary in entries(section(top, "Commands:"))]
    for command in commands:
        command.help = run(program, command.name, "--help")
        command.options = options_of(command.help)
        for name, summary in entries(section(command.help, "Actions:")):
            action = Command(name, summary)
            action.help = run(program, command.name, name, "--help")
            action.options = options_of(action.help)
            command.actions.append(action)
    return top, run(program, "--version"), commands
