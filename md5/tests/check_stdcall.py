#!/usr/bin/env python3
"""Checks that the exported functions of an i686 md5.dll pop their arguments.

    check_stdcall.py OBJDUMP md5.dll

Under the stdcall convention the called function removes its arguments from
the stack: it returns with `ret N`, N the size of its arguments. A caller
built against md5.h relies on it; a cdecl function returns with a bare
`ret` and leaves the caller's stack pointer off by N after every call.

The DLL is disassembled with OBJDUMP (the MinGW objdump); nothing runs, so
this check works where no 32-bit program can. Each exported function's body
runs from its export address to the next symbol; every return instruction
in it must be `ret N` with the size below, and a jump to the start of
another function (a tail call) is followed and held to the same size.
"""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_pe import Pe  # noqa: E402

ARGUMENT_BYTES = {"MD5Init": 4, "MD5Update": 12, "MD5Final": 8, "MDString": 8}

LABEL = re.compile(r"^([0-9a-f]+) <([^>]+)>:$")
INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(.*)$")
RETURN = re.compile(r"^(?:(?:repz|rep)\s+)?ret[lw]?\b\s*(?:\$(0x[0-9a-f]+))?")
JUMP = re.compile(r"^j[a-z]+\s+([0-9a-f]+)\b")


def functions(objdump, path):
    """{start address: (symbol, [(address, instruction)])} of the code."""
    text = subprocess.run([objdump, "-d", "--no-show-raw-insn", path], check=True, capture_output=True,
                          text=True).stdout
    found, current = {}, None
    for line in text.splitlines():
        if m := LABEL.match(line):
            current = found.setdefault(int(m[1], 16), (m[2], []))[1]
        elif current is not None and (m := INSTRUCTION.match(line)):
            current.append((int(m[1], 16), m[2].strip()))
    return found


def check(name, start, expected, code):
    """The return instructions of the function at `start` and of the functions
    it tail-calls, and the failures among them."""
    failures, returns, seen, todo = [], [], set(), [start]
    while todo:
        address = todo.pop()
        if address in seen:
            continue
        seen.add(address)
        symbol, body = code[address]
        for at, instruction in body:
            if m := RETURN.match(instruction):
                returns.append(instruction)
                popped = int(m[1], 16) if m[1] else 0
                if popped != expected:
                    failures.append(f"{name}: '{instruction}' at {at:#x} in {symbol} pops {popped} bytes, "
                                    f"expected 'ret ${expected:#x}' ({expected} bytes of arguments)")
            elif (m := JUMP.match(instruction)) and int(m[1], 16) in code:
                todo.append(int(m[1], 16))  # a tail call
    if not returns:
        failures.append(f"{name}: no return instruction found")
    return returns, failures


def main(objdump, path):
    with open(path, "rb") as f:
        pe = Pe(f.read())
    if pe.machine != 0x14C:
        print(f"FAIL: {path} is not an i686 DLL (machine {pe.machine:#x})")
        return 1
    code = functions(objdump, path)
    exports = pe.export_addresses()
    failures = []
    for name, size in ARGUMENT_BYTES.items():
        if name not in exports:
            failures.append(f"{name}: not exported")
            continue
        start = pe.image_base + exports[name]
        if start not in code:
            failures.append(f"{name}: no symbol at its export address {start:#x} (stripped DLL?)")
            continue
        returns, found = check(name, start, size, code)
        print(f"{name} at {start:#x} ({code[start][0]}): {returns}")
        failures += found
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
