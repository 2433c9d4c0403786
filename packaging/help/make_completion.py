#!/usr/bin/env python3
"""Writes the bash completion of corvane from the program's help texts.

    make_completion.py CORVANE OUTPUT

The first word completes to the commands and --help, --version; after a
command with actions (ledger), to its actions; after a command or action, a word starting with '-' to that command's options; the value of an
option to its choices (--eol lf|crlf), to file names (-o FILE) or to nothing
(numbers, bodies); other words to file names where the command's operands
are files (INPUT, FILE).
"""
import os
import shlex
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import corvane_help  # noqa: E402

TEMPLATE = """\
# bash completion for corvane                              -*- shell-script -*-
# Generated from the help texts of corvane {version}; do not edit.

_corvane()
{{
    local cur=${{COMP_WORDS[COMP_CWORD]}} prev=${{COMP_WORDS[COMP_CWORD-1]}}
    local i command=
    # --option=value: the value is completed as the option's next word.
    if [[ $cur == = ]]; then
        cur=
    elif [[ $prev == = && $COMP_CWORD -ge 2 ]]; then
        prev=${{COMP_WORDS[COMP_CWORD-2]}}
    fi
    [[ $cur == =* ]] && cur=${{cur#=}}
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${{COMP_WORDS[i]}} in
            {command_pattern}) command=${{COMP_WORDS[i]}}; break ;;
        esac
    done

    local options= files=
    case $command in
        '')
            COMPREPLY=($(compgen -W {top_words} -- "$cur"))
            return ;;
{command_cases}
    esac

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    elif [[ -n $files ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}} &&
    complete -F _corvane corvane
"""

CASE = """\
        {name})
            case $prev in
{value_cases}
            esac
            options={options}
            files={files} ;;"""

# A command with actions: the word after it completes to them, and after
# an action, as after a command.
ACTIONS_CASE = """\
        {name})
            local j action=
            for ((j = i + 1; j < COMP_CWORD; j++)); do
                case ${{COMP_WORDS[j]}} in
                    {action_pattern}) action=${{COMP_WORDS[j]}}; break ;;
                esac
            done
            case $action in
                '')
                    COMPREPLY=($(compgen -W {action_words} -- "$cur"))
                    return ;;
{action_cases}
            esac ;;"""


def value_cases(command):
    cases = []
    for option in command.options:
        if not option.value:
            continue
        pattern = "|".join(option.names)
        if option.choices():
            action = f"COMPREPLY=($(compgen -W {shlex.quote(' '.join(option.choices()))} -- \"$cur\"))"
        elif option.takes_file():
            action = 'compopt -o filenames 2>/dev/null; mapfile -t COMPREPLY < <(compgen -f -- "$cur")'
        else:
            action = ":"
        cases.append(f"                {pattern}) {action}; return ;;")
    return "\n".join(cases) or "                '') ;;"


def command_case(c):
    if not c.actions:
        return CASE.format(name=c.name, value_cases=value_cases(c),
                           options=shlex.quote(" ".join(n for o in c.options for n in o.names)),
                           files="1" if c.takes_files() else "''")
    action_cases = "\n".join("\n".join("        " + line if line else line for line in command_case(a).split("\n"))
                             for a in c.actions)
    words = [a.name for a in c.actions] + [n for o in c.options for n in o.names]
    return ACTIONS_CASE.format(name=c.name, action_pattern="|".join(a.name for a in c.actions),
                               action_words=shlex.quote(" ".join(words)), action_cases=action_cases)


def main(program, output):
    top, version, commands = corvane_help.read(program)
    names = [c.name for c in commands]
    top_words = names + ["--help", "--version"]
    cases = "\n".join(command_case(c) for c in commands)
    text = TEMPLATE.format(version=version.split()[-1], command_pattern="|".join(names),
                           top_words=shlex.quote(" ".join(top_words)), command_cases=cases)
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main(*sys.argv[1:])
