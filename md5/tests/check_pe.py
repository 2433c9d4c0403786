#!/usr/bin/env python3
"""Checks the tables of a built md5.dll or console program, read straight
from the PE file.

    check_pe.py md5.dll
    check_pe.py --program corvane.exe

- the export table holds exactly MD5Init, MD5Update, MD5Final and MDString
  with the ordinals 1 to 4, and nothing else (no decorated or nameless
  exports);
- the DLL imports kernel32.dll and msvcrt.dll only (the runtime is linked
  statically);
- it carries a version resource.

A program (--program) must import by name, directly or delay-loaded, only
DLLs that Windows always takes from the system folder (unsafe_imports); its
exports and resources are not checked otherwise.
"""
import re
import struct
import sys

EXPECTED_EXPORTS = {"MD5Init": 1, "MD5Update": 2, "MD5Final": 3, "MDString": 4}
MD5_DLLS = {"kernel32.dll", "msvcrt.dll"}
RT_VERSION = 16
RT_MANIFEST = 24

# The DLLs that a program may import by name: those that every Windows from 7
# to 11 takes from the system folder, never from the program's folder or the
# current one, whatever else the search order says.
#
# Windows loads a DLL named in the registry key
#   HKEY_LOCAL_MACHINE\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs
# from the system folder, with the DLLs that it imports (Microsoft,
# "Dynamic-link library search order", section "Factors that affect
# searching": https://learn.microsoft.com/windows/win32/dlls/dynamic-link-library-search-order).
# The key's entries differ between versions; this list holds those that a
# Windows 7 SP1 installation and a Windows 10 or 11 one both have:
#   Windows 7 SP1: ADVAPI32 CLBCATQ COMDLG32 DifxApi GDI32 IERTUTIL IMAGEHLP
#     IMM32 kernel32 LPK MSCTF MSVCRT NORMALIZ NSI OLE32 OLEAUT32 PSAPI
#     SECHOST SETUPAPI SHELL32 SHLWAPI URLMON USER32 USP10 WININET WLDAP32
#     WS2_32 (and the WOW64 DLLs of 64-bit Windows)
#   Windows 10 and 11 drop IERTUTIL, LPK, URLMON, USP10 and WININET, and add
#     combase, coml2, gdiplus, rpcrt4 and SHCORE, which are therefore not here.
# ntdll.dll is mapped into every process by the system before anything else.
KNOWN_DLLS = {
    "advapi32.dll", "clbcatq.dll", "comdlg32.dll", "difxapi.dll", "gdi32.dll", "imagehlp.dll", "imm32.dll",
    "kernel32.dll", "msctf.dll", "msvcrt.dll", "normaliz.dll", "nsi.dll", "ntdll.dll", "ole32.dll",
    "oleaut32.dll", "psapi.dll", "sechost.dll", "setupapi.dll", "shell32.dll", "shlwapi.dll", "user32.dll",
    "wldap32.dll", "ws2_32.dll",
}
assert MD5_DLLS <= KNOWN_DLLS

# comctl32.dll is no KnownDLL, but a program whose manifest depends on the
# Common-Controls assembly version 6 takes it from the system's side-by-side
# store (WinSxS), which the loader consults before the program's folder; and
# with a manifest, Windows ignores the DLL redirection of a planted
# "<program>.exe.local" folder. Without that dependency the search order
# would apply: comctl32.dll counts as safe only with it.
COMMON_CONTROLS_6 = re.compile(
    rb'<assemblyIdentity[^>]*name="Microsoft\.Windows\.Common-Controls"[^>]*version="6\.', re.S)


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

    def delay_imports(self):
        """Names of the DLLs that the PE loads at the first call of one of
        their functions, from the delay-load import directory (as the
        Microsoft and LLVM linkers write it; GNU ld leaves the directory
        empty for dlltool's delay-load libraries, which the project does not
        use: a DLL loaded later goes through LoadSystemLibrary)."""
        rva, _ = self.dirs[13]
        dlls = []
        while rva and any(struct.unpack_from("<8I", self.data, self.offset(rva))):
            attributes, name = struct.unpack_from("<II", self.data, self.offset(rva))
            # Without the RVA flag (bit 0) the table holds addresses.
            dlls.append(self.cstr(name if attributes & 1 else name - self.image_base))
            rva += 32
        return dlls

    def resource_directory(self, offset):
        """[(id or name offset, is a subdirectory, offset of the entry's
        target within the resource section)] of the directory at `offset`."""
        named, ids = struct.unpack_from("<HH", self.data, self.offset(self.dirs[2][0]) + offset + 12)
        start = self.offset(self.dirs[2][0]) + offset + 16
        entries = []
        for i in range(named + ids):
            key, target = struct.unpack_from("<II", self.data, start + 8 * i)
            entries.append((key, bool(target & 0x80000000), target & 0x7FFFFFFF))
        return entries

    def resource_types(self):
        if self.dirs[2][0] == 0:
            return []
        return [key for key, _, _ in self.resource_directory(0)]

    def resources(self, type_id):
        """The data of every resource of type `type_id` (all names and
        languages)."""
        if self.dirs[2][0] == 0:
            return []
        found = []

        def walk(offset, is_directory):
            if is_directory:
                for _, sub, target in self.resource_directory(offset):
                    walk(target, sub)
            else:
                rva, size = struct.unpack_from("<II", self.data, self.offset(self.dirs[2][0]) + offset)
                found.append(self.data[self.offset(rva):self.offset(rva) + size])

        for key, sub, target in self.resource_directory(0):
            if key == type_id:
                walk(target, sub)
        return found

    def takes_common_controls_6(self):
        """Whether the embedded manifest depends on comctl32 version 6."""
        return any(COMMON_CONTROLS_6.search(m) for m in self.resources(RT_MANIFEST))


def foreign_imports(pe, allowed):
    imports = pe.imports()
    print(f"imports {imports}")
    foreign = [d for d in imports if d.lower() not in allowed]
    return [f"imports non-system DLLs {foreign}"] if foreign else []


def unsafe_imports(pe):
    """The DLLs that the PE imports by name, directly or delay-loaded, which
    Windows may take from the program's folder: any outside KNOWN_DLLS, but
    comctl32.dll where the manifest takes version 6 from the side-by-side
    store. Returns a list of failure messages."""
    imports, delayed = pe.imports(), pe.delay_imports()
    print(f"imports {imports}, delay-loaded {delayed}")
    allowed = KNOWN_DLLS | ({"comctl32.dll"} if pe.takes_common_controls_6() else set())
    unsafe = [d for d in imports + delayed if d.lower() not in allowed]
    if not unsafe:
        return []
    return [f"imports by name DLLs that Windows may load from the program's folder: {unsafe} "
            "(load them with LoadSystemLibrary)"]


def main(path, program=False):
    with open(path, "rb") as f:
        pe = Pe(f.read())
    if program:
        failures = unsafe_imports(pe)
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

    failures += foreign_imports(pe, MD5_DLLS)

    if RT_VERSION not in pe.resource_types():
        failures.append("no version resource")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if sys.argv[1:2] == ["--program"]:
        sys.exit(main(sys.argv[2], program=True))
    sys.exit(main(sys.argv[1]))
