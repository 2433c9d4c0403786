#!/usr/bin/env python3
"""Checks corvane(1) in the corvane package against the program's help.

    check_man_page.py CORVANE DEB README

`man -l` shows the page from the package without a warning of groff's; the
page names every command that `corvane --help` lists and every option that
`corvane --help` names, and in each command's part every option that
`corvane COMMAND --help` names, with the command's usage line. Its EXAMPLES
are the README's examples of the tool, each with its comment, and its SEE
ALSO names other manual pages.
"""
import os
import re
import subprocess
import sys
import tempfile

# An option as a help text writes it: -o, --step, --eol (not the hyphen in
# full-width or pseudo-ESN, nor a negative number).
OPTION = re.compile(r"(?<![\w-])(--?[A-Za-z][\w-]*)")


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, **kwargs)


def readme_examples(readme):
    """(command, comment) of the first sh block of the README's part on the tool."""
    with open(readme, encoding="utf-8") as f:
        part = f.read().split("\n## The command-line tool `corvane`", 1)[1]
    block = part.split("```sh\n", 1)[1].split("```", 1)[0]
    return [(c.strip(), m.strip()) for c, _, m in (line.partition("#") for line in block.splitlines()) if c.strip()]


def section(text, heading):
    """The text of the page's section HEADING, up to the next heading."""
    match = re.search(rf"^{heading}\n(.*?)(?=^\S|\Z)", text, re.M | re.S)
    return match.group(1) if match else None


def main(program, deb, readme):
    failures = []

    def expect(what, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + str(detail) if detail and not ok else ''}")
        if not ok:
            failures.append(what)

    env = dict(os.environ, LC_ALL="C", MANWIDTH="200", MAN_KEEP_FORMATTING="")
    with tempfile.TemporaryDirectory() as root:
        run("dpkg-deb", "--extract", deb, root)
        page = f"{root}/usr/share/man/man1/corvane.1.gz"
        shown = run("man", "--warnings", "-l", page, env=env)
        expect("man -l shows the page without warnings", not shown.stderr.strip(), shown.stderr)
        text = run("col", "-b", input=shown.stdout).stdout
    print(text)

    top = run(program, "--help").stdout
    commands = re.findall(r"^  ([a-z]+)\s{2,}", top.split("Commands:\n", 1)[1].split("\n\n")[0], re.M)
    expect("corvane --help lists commands", bool(commands))
    # A command with actions (ledger) has a part for each action, "ledger init".
    for c in list(commands):
        text_c = run(program, c, "--help").stdout
        if "Actions:\n" in text_c:
            names = re.findall(r"^  ([a-z]+)\s{2,}", text_c.split("Actions:\n", 1)[1].split("\n\n")[0], re.M)
            commands += [f"{c} {a}" for a in names]
    expect("the page's name line", re.search(r"^NAME\n\s+corvane - \S", text, re.M) is not None)
    for option in sorted(set(OPTION.findall(top))):
        expect(f"the page names {option} (corvane --help)", re.search(rf"(?<![\w-]){option}\b", text) is not None)

    # Each command's part runs from its heading to the next command's heading.
    headings = {c: re.search(rf"^ {{1,4}}{c}\n", text, re.M) for c in commands}
    for command in commands:
        expect(f"the page has a part for {command}", headings[command] is not None)
        if headings[command] is None:
            continue
        start = headings[command].end()
        ends = [h.start() for h in headings.values() if h and h.start() > start]
        part = text[start:min(ends, default=len(text))]
        help_text = run(program, *command.split(), "--help").stdout
        usage = " ".join(help_text.split("\n\n")[0].removeprefix("Usage: ").split())
        expect(f"{command}: the usage line", usage in " ".join(part.split()), usage)
        for option in sorted(set(OPTION.findall(help_text))):
            expect(f"{command}: names {option}", re.search(rf"(?<![\w-]){option}\b", part) is not None)

    examples = section(text, "EXAMPLES")
    expect("the page has EXAMPLES", examples is not None)
    flat = " ".join((examples or "").split())
    cases = readme_examples(readme)
    expect("the README has examples of the tool", len(cases) >= 5, cases)
    for command, comment in cases:
        expect(f"EXAMPLES: {command}", command in flat)
        expect(f"EXAMPLES: the comment of {command}", comment != "" and comment[1:] in flat, comment)
    see_also = section(text, "SEE ALSO")
    expect("the page has SEE ALSO naming pages", see_also is not None and
           re.fullmatch(r"\s*(\w+\(\d\), )*\w+\(\d\)\s*", see_also) is not None, see_also)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
