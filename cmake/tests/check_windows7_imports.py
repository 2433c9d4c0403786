#!/usr/bin/env python3
"""Checks that a built program imports no function and no DLL that Windows 7
lacks (the window's rule, app/window/tests/check_exe_dpi.py), read straight
from the PE file:

    check_windows7_imports.py program.exe
"""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "md5", "tests"))
sys.path.insert(0, os.path.join(here, "..", "..", "app", "window", "tests"))
from check_pe import Pe  # noqa: E402
from check_exe_dpi import imports_newer_than_windows_7  # noqa: E402


def main(path):
    with open(path, "rb") as f:
        pe = Pe(f.read())
    print(f"imports {pe.imported_functions()}")
    found = imports_newer_than_windows_7(pe)
    for p in found:
        print(f"FAIL {path}: {p}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
