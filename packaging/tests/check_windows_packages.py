#!/usr/bin/env python3
"""Checks the Windows release files without running them.

    check_windows_packages.py VERSION PACKAGE_DIR

- Corvane-VERSION-win32.zip holds exactly the expected files under one
  folder Corvane-VERSION-win32/;
- Corvane.exe is an i686 GUI program, corvane-cli.exe an i686 console
  program, md5\\x86\\md5.dll an i686 DLL and md5\\x64\\md5.dll an x86-64 DLL;
  all of them import by name only DLLs that Windows always takes from the
  system folder (check_pe.unsafe_imports) and carry the version VERSION;
- corvane-cli.exe carries the range ledger's databases, SQLite and libpq,
  in itself (linked statically; the archive holds no DLL of theirs);
- the user guides are UTF-8 text with CR LF line ends that name VERSION;
- Corvane-VERSION-setup.exe is an i686 GUI program (as NSIS installers are)
  with the version VERSION, and imports likewise.
"""
import os
import sys
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "md5", "tests"))
from check_pe import Pe, unsafe_imports  # noqa: E402

I386, AMD64 = 0x14C, 0x8664
GUI, CONSOLE = 2, 3

# name in the archive: (machine, subsystem or None for a DLL)
PROGRAMS = {
    "Corvane.exe": (I386, GUI),
    "corvane-cli.exe": (I386, CONSOLE),
    "md5/x86/md5.dll": (I386, None),
    "md5/x64/md5.dll": (AMD64, None),
}
OTHER_FILES = [
    "UserGuide-en.txt", "UserGuide-zh.txt",
    "md5/x86/md5.h", "md5/x86/md5.def", "md5/x86/libmd5.dll.a",
    "md5/x64/md5.h", "md5/x64/md5.def", "md5/x64/libmd5.dll.a",
]
IMAGE_FILE_DLL = 0x2000

# Texts that only the databases' own code holds, which show that a program
# was linked with them: SQLite's file header, and a message of libpq.
DATABASE_MARKS = {
    "SQLite": b"SQLite format 3\x00",
    "libpq": b"could not match %d host names to %d hostaddr values",
}
LEDGER_PROGRAMS = ["corvane-cli.exe", "Corvane.exe"]


class Checks:
    def __init__(self):
        self.failures = []

    def expect(self, what, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + detail if detail and not ok else ''}")
        if not ok:
            self.failures.append(what)


def check_program(c, name, data, machine, subsystem, version):
    pe = Pe(data)
    c.expect(f"{name}: machine {machine:#x}", pe.machine == machine, f"{pe.machine:#x}")
    if subsystem is None:
        c.expect(f"{name}: a DLL", bool(pe.characteristics & IMAGE_FILE_DLL))
    else:
        c.expect(f"{name}: subsystem {subsystem}", pe.subsystem == subsystem, str(pe.subsystem))
        c.expect(f"{name}: not a DLL", not pe.characteristics & IMAGE_FILE_DLL)
    unsafe = unsafe_imports(pe)
    c.expect(f"{name}: imports by name only DLLs from the system folder", not unsafe, "; ".join(unsafe))
    c.expect(f"{name}: version {version}", pe.fixed_file_version() == version, str(pe.fixed_file_version()))


def main(version_text, folder):
    c = Checks()
    version = tuple(int(p) for p in version_text.split(".")) + (0,)
    top = f"Corvane-{version_text}-win32"

    with zipfile.ZipFile(os.path.join(folder, f"{top}.zip")) as archive:
        names = sorted(n for n in archive.namelist() if not n.endswith("/"))
        expected = sorted(f"{top}/{n}" for n in list(PROGRAMS) + OTHER_FILES)
        c.expect("the archive's files", names == expected,
                 f"missing {sorted(set(expected) - set(names))}, extra {sorted(set(names) - set(expected))}")
        content = {n[len(top) + 1:]: archive.read(n) for n in names}

    for name, (machine, subsystem) in PROGRAMS.items():
        if name in content:
            check_program(c, name, content[name], machine, subsystem, version)
    for name in LEDGER_PROGRAMS:
        for database, mark in DATABASE_MARKS.items():
            c.expect(f"{name}: carries {database}", mark in content.get(name, b""))
    for language in ("en", "zh"):
        name = f"UserGuide-{language}.txt"
        text = content.get(name, b"")
        c.expect(f"{name}: UTF-8 with a byte-order mark", text.startswith(b"\xef\xbb\xbf"))
        try:
            text.decode("utf-8")
            decodes = True
        except UnicodeDecodeError:
            decodes = False
        c.expect(f"{name}: valid UTF-8", decodes)
        c.expect(f"{name}: CR LF line ends only", text.count(b"\n") == text.count(b"\r\n") > 0)
        c.expect(f"{name}: names the version", f"Corvane {version_text}".encode() in text)
    for arch in ("x86", "x64"):
        c.expect(f"md5/{arch}: an import library", content.get(f"md5/{arch}/libmd5.dll.a", b"").startswith(b"!<arch>\n"))

    with open(os.path.join(folder, f"Corvane-{version_text}-setup.exe"), "rb") as f:
        check_program(c, "the installer", f.read(), I386, GUI, version)

    return 1 if c.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
