#!/usr/bin/env python3
"""Checks the bash completion in the corvane package as bash-completion uses it.

    check_bash_completion.py CORVANE DEB

The package's files are unpacked into a folder that stands for /usr; an
interactive bash (bash -i) loads bash-completion, which finds the completion
of corvane where the package installs it (share/bash-completion/completions)
on first use, as it does for an installed package; `complete -p corvane` then
names it. Each case completes a command line as pressing Tab after it would,
and the answer must be exactly the words expected from corvane's help texts.
"""
import os
import re
import shlex
import subprocess
import sys
import tempfile

BASH_COMPLETION = "/usr/share/bash-completion/bash_completion"
# The help's option lines: "  -h, --help  ...", "  --eol lf|crlf  ...".
OPTION_LINE = re.compile(r"^  (-[^\s,]+)(?:, (-[^\s,]+))?(?: ([^\s]+))?", re.M)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def help_options(program, *command):
    """{option name: its value placeholder or None} from COMMAND [ACTION] --help."""
    text = run(program, *command, "--help").split("Options:\n", 1)[1].split("\n\n")[0]
    options = {}
    for first, second, value in OPTION_LINE.findall(text):
        for name in filter(None, (first, second)):
            options[name] = value or None
    return options


def complete(share, workdir, line):
    """The words that completing LINE (up to its end) offers."""
    # Words as bash splits the line for completion: at spaces, and with "="
    # a word of its own (COMP_WORDBREAKS), so "--eol=l" is "--eol", "=", "l".
    words = []
    for word in line.split(" "):
        left, equals, right = word.partition("=")
        words += [left, equals, right] if equals and right else [left, equals] if equals else [left]
    script = f"""
        source {shlex.quote(BASH_COMPLETION)}
        cd {shlex.quote(workdir)}
        __load_completion corvane || {{ echo "no completion found" >&2; exit 3; }}
        complete -p corvane >&2
        COMP_WORDS=({' '.join(shlex.quote(w) for w in words)})
        COMP_CWORD={len(words) - 1}
        COMP_LINE={shlex.quote(line)}
        COMP_POINT={len(line)}
        _corvane corvane {shlex.quote(words[-1])} {shlex.quote(words[-2] if len(words) > 1 else '')}
        printf '%s\\n' "${{COMPREPLY[@]}}"
    """
    env = {"PATH": "/usr/bin:/bin", "HOME": workdir, "XDG_DATA_DIRS": share, "TERM": "dumb",
           "BASH_COMPLETION_USER_DIR": os.path.join(workdir, "none")}
    result = subprocess.run(["bash", "--norc", "--noprofile", "-i", "-c", script], env=env,
                            capture_output=True, text=True)
    registered = "complete -F _corvane corvane" in result.stderr
    return registered, sorted(w for w in result.stdout.splitlines() if w)


def main(program, deb):
    failures = []

    def expect(what, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + str(detail) if detail and not ok else ''}")
        if not ok:
            failures.append(what)

    top = run(program, "--help")
    commands = re.findall(r"^  ([a-z]+)\s{2,}", top.split("Commands:\n", 1)[1].split("\n\n")[0], re.M)
    # A command with actions (ledger) lists them under "Actions:"; its actions
    # are completed as commands are, after the command's name.
    actions = {}
    for c in list(commands):
        text = run(program, c, "--help")
        if "Actions:\n" in text:
            actions[c] = re.findall(r"^  ([a-z]+)\s{2,}", text.split("Actions:\n", 1)[1].split("\n\n")[0], re.M)
            commands.remove(c)
            commands += [f"{c} {a}" for a in actions[c]]
    options = {c: help_options(program, *c.split()) for c in commands}

    # (command line, expected words)
    cases = [
        ("corvane ", sorted([c.split()[0] for c in commands if " " not in c] + list(actions) + ["--help", "--version"])),
        ("corvane --v", ["--version"]),
        ("corvane gen", ["generate"]),
        ("corvane co", sorted(c for c in commands if c.startswith("co") and " " not in c)),
        ("corvane generate --count ", []),
        ("corvane complete in", ["input one.txt", "input-two.txt"]),
        ("corvane complete -o in", ["input one.txt", "input-two.txt"]),
        ("corvane info 35", []),
    ]
    for command in commands:
        cases.append((f"corvane {command} -", sorted(options[command])))
        cases.append((f"corvane {command} --meid --", sorted(o for o in options[command] if o.startswith("--"))))
        for name, value in options[command].items():
            if value and "|" in value:
                cases.append((f"corvane {command} {name} ", sorted(value.split("|"))))
                cases.append((f"corvane {command} {name}={value[0]}",
                              sorted(v for v in value.split("|") if v.startswith(value[0]))))
    for c, names in actions.items():
        cases.append((f"corvane {c} ", sorted(names + ["-h", "--help"])))
        cases.append((f"corvane {c} li", [a for a in names if a.startswith("li")]))
    if "ledger import" in commands:
        cases.append(("corvane ledger import input-", ["input-two.txt"]))
        cases.append(("corvane ledger export --format ", ["csv", "dirbs", "json", "tsv-devices"]))
    if "check" in commands:
        cases.append(("corvane check --meid input-", ["input-two.txt"]))

    with tempfile.TemporaryDirectory() as root:
        run("dpkg-deb", "--extract", deb, root)
        work = os.path.join(root, "work")
        os.mkdir(work)
        for name in ("input one.txt", "input-two.txt", "other.txt"):
            open(os.path.join(work, name), "w").close()
        share = os.path.join(root, "usr", "share")
        for line, expected in cases:
            registered, words = complete(share, work, line)
            expect(f"'{line}' completes to {expected}", registered and words == expected,
                   f"{words}{'' if registered else ' (complete -p corvane names no _corvane)'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
