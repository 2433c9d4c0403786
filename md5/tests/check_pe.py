#!/usr/bin/env python3
"""Checks the tables of a built md5.dll or console program, read straight
from the PE file.

    check_pe.py md5.dll
    check_pe.py --program corvane.exe

- the export table holds exactly MD5Init, MD5Update, MD5Final and MDString
  with the ordinals 1 to 4, and nothing else (no decorated or nameless
  exports);
- the DLL imports system DLLs only (the runtime is linked statically);
- it carries a version resource.

A program (--program) must import system DLLs only: kernel32.dll, msvcrt.dll
and bcrypt.dll (SHA-1), and nothing that Windows 7 lacks from bcrypt.dll
(BCryptHash is looked up at run time), so that it starts there; its exports
and resources are not checked.
"""
import struct
import sys

EXPECTED_EXPORTS = {"MD5Init": 1, "MD5Update": 2, "MD5Final": 3, "MDString": 4}
SYSTEM_DLLS = {"kernel32.dll", "msvcrt.dll"}
PROGRAM_SYSTEM_DLLS = SYSTEM_DLLS | {"bcrypt.dll"}
RT_VERSION = 16


class Pe:
    def __init__(self, data):
        self.data = data
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[:2] != b"MZ" or data[pe:pe + 4] != b"PE\0\0":
            raise ValueError("not a PE file")
        self.machine, sections, _, _, _, opt_size, self.characteristics = struct.unpack_from("<HHIIIHH", data, pe + 4)
        opt = pe + 24
        magic = struct.unpack_from("<H", data, opt)[0]
        self.image_base = struct.unpack_from("<I", data, opt + 28)[0] if magic == 0x10B else \
            struct.unpack_from("<Q", data, opt + 24)[0]
        self.wide = magic == 0x20B  # PE32+: 8-byte import thunks
        self.subsystem = struct.unpack_from("<H", data, opt + 68)[0]  # 2 GUI, 3 console
        dirs = opt + {0x10B: 96, 0x20B: 112}[magic]
        self.dirs = [struct.unpack_from("<II", data, dirs + 8 * i) for i in range(16)]
        table = opt + opt_size
        self.sections = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(sections)]

    def offset(self, rva):
        for vsize, vaddr, rawsize, rawptr in self.sections:
            if vaddr <= rva < vaddr + max(vsize, rawsize):
                return rawptr + rva - vaddr
        raise ValueError(f"RVA {rva:#x} outside every section")

    def u32(self, rva):
        return struct.unpack_from("<I", self.data, self.offset(rva))[0]

    def cstr(self, rva):
        start = self.offset(rva)
        return self.data[start:self.data.index(b"\0", start)].decode("ascii")

    def export_table(self):
        """{name: index into the address table}, the ordinal base, the table's
        size and its RVA; None without an export table."""
        rva, _ = self.dirs[0]
        if rva == 0:
            return None
        o = self.offset(rva)
        base, nfuncs, nnames, funcs, names, ords = struct.unpack_from("<IIIIII", self.data, o + 16)
        named = {}
        for i in range(nnames):
            index = struct.unpack_from("<H", self.data, self.offset(ords + 2 * i))[0]
            named[self.cstr(self.u32(names + 4 * i))] = index
        return named, base, nfuncs, funcs

    def exports(self):
        """{name: ordinal} and the number of non-empty export slots."""
        table = self.export_table()
        if table is None:
            return {}, 0
        named, base, nfuncs, funcs = table
        used = sum(1 for i in range(nfuncs) if self.u32(funcs + 4 * i))
        return {name: base + index for name, index in named.items()}, used

    def export_addresses(self):
        """{name: RVA of the exported code}."""
        table = self.export_table()
        if table is None:
            return {}
        named, _, _, funcs = table
        return {name: self.u32(funcs + 4 * index) for name, index in named.items()}

    def imports(self):
        return list(self.imported_functions())

    def imported_functions(self):
        """{dll: [function names]}; functions imported by ordinal are left out."""
        rva, _ = self.dirs[1]
        dlls = {}
        while rva and any(struct.unpack_from("<5I", self.data, self.offset(rva))):
            thunk = self.u32(rva) or self.u32(rva + 16)
            size, flag = (8, 1 << 63) if self.wide else (4, 1 << 31)
            names = []
            while entry := struct.unpack_from("<Q" if self.wide else "<I", self.data, self.offset(thunk))[0]:
                if not entry & flag:
                    names.append(self.cstr(entry + 2))
                thunk += size
            dlls[self.cstr(self.u32(rva + 12))] = names
            rva += 20
        return dlls

    def fixed_file_version(self):
        """FILEVERSION of the version resource as (a, b, c, d), or None."""
        at = self.data.find(struct.pack("<I", 0xFEEF04BD))
        if at < 0:
            return None
        ms, ls = struct.unpack_from("<II", self.data, at + 8)
        return ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF

    def resource_types(self):
        rva, _ = self.dirs[2]
        if rva == 0:
            return []
        o = self.offset(rva)
        named, ids = struct.unpack_from("<HH", self.data, o + 12)
        entries = o + 16
        return [struct.unpack_from("<I", self.data, entries + 8 * i)[0] for i in range(named, named + ids)]


def foreign_imports(pe, allowed):
    imports = pe.imports()
    print(f"imports {imports}")
    foreign = [d for d in imports if d.lower() not in allowed]
    return [f"imports non-system DLLs {foreign}"] if foreign else []


def main(path, program=False):
    with open(path, "rb") as f:
        pe = Pe(f.read())
    if program:
        failures = foreign_imports(pe, PROGRAM_SYSTEM_DLLS)
        bcrypt = next((names for dll, names in pe.imported_functions().items() if dll.lower() == "bcrypt.dll"), [])
        print(f"bcrypt.dll functions {bcrypt}")
        if "BCryptHash" in bcrypt:
            failures.append("imports BCryptHash, which only Windows 10 and later have")
        for failure in failures:
            print("FAIL:", failure)
        return 1 if failures else 0
    failures = []

    exports, slots = pe.exports()
    print(f"{path}: machine {pe.machine:#x}, exports {sorted(exports.items(), key=lambda e: e[1])}")
    if exports != EXPECTED_EXPORTS:
        failures.append(f"exports are {exports}, expected {EXPECTED_EXPORTS}")
    if slots != len(EXPECTED_EXPORTS):
        failures.append(f"{slots} export address slots in use, expected {len(EXPECTED_EXPORTS)}")

    failures += foreign_imports(pe, SYSTEM_DLLS)

    if RT_VERSION not in pe.resource_types():
        failures.append("no version resource")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--program"]:
        sys.exit(main(sys.argv[2], program=True))
    sys.exit(main(sys.argv[1]))
