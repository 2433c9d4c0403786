#!/usr/bin/env python3
"""Checks the Debian packages with dpkg-deb, without installing them.

    check_deb.py VERSION PACKAGE_DIR

- the three packages, each with its control fields (name, VERSION, amd64,
  section) and its exact list of files, modes and links:
  corvane (the tool, its manual page and bash completion),
  libcorvane-md5-1 (the library and its soname link) and
  libcorvane-md5-dev (the header and the link libcorvane-md5.so);
- each with its copyright file and changelog;
- the library's soname libcorvane-md5.so.1, its shlibs and symbols files and ldconfig
  trigger, and no maintainer script;
- the dependencies: every shared library that a binary of the packages needs
  (objdump's NEEDED entries) is provided by a package that Depends names, as
  dpkg -S finds it on this system; the libraries that corvane loads at their
  first use (libpq, SQLite, libcrypto) are not needed at start, and their
  packages are named in Depends; the -dev package depends on exactly this
  version of the library package.
"""
import gzip
import os
import re
import subprocess
import sys
import tempfile

LIBDIR = "usr/lib/x86_64-linux-gnu"
LIB_PACKAGE = "libcorvane-md5-1"
# The libraries that corvane loads when it first uses them, and their packages.
LOADED_AT_FIRST_USE = {"libpq.so.5": "libpq5", "libsqlite3.so.0": "libsqlite3-0", "libcrypto.so.3": "libssl3"}


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def doc_files(package):
    return {f"usr/share/doc/{package}/copyright": ("-rw-r--r--", None),
            f"usr/share/doc/{package}/changelog.gz": ("-rw-r--r--", None)}


def expected_packages(version):
    major = version.split(".")[0]
    return {
        "corvane": ("utils", {
            "usr/bin/corvane": ("-rwxr-xr-x", None),
            "usr/share/man/man1/corvane.1.gz": ("-rw-r--r--", None),
            "usr/share/bash-completion/completions/corvane": ("-rw-r--r--", None),
            **doc_files("corvane")}),
        LIB_PACKAGE: ("libs", {
            f"{LIBDIR}/libcorvane-md5.so.{version}": ("-rw-r--r--", None),
            f"{LIBDIR}/libcorvane-md5.so.{major}": ("lrwxrwxrwx", f"libcorvane-md5.so.{version}"),
            **doc_files(LIB_PACKAGE)}),
        "libcorvane-md5-dev": ("libdevel", {
            "usr/include/corvane/md5.h": ("-rw-r--r--", None),
            f"{LIBDIR}/libcorvane-md5.so": ("lrwxrwxrwx", f"libcorvane-md5.so.{major}"),
            **doc_files("libcorvane-md5-dev")}),
    }


def files_of(deb):
    entries = {}
    for line in run("dpkg-deb", "--contents", deb).splitlines():
        perms, name = line.split()[0], line.split(None, 5)[5]
        if perms.startswith("d"):
            continue
        name = name.removeprefix("./")
        entries[name.split(" -> ")[0]] = (perms, name.split(" -> ")[1] if " -> " in name else None)
    return entries


def main(version, folder):
    failures = []

    def expect(what, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + str(detail) if detail and not ok else ''}")
        if not ok:
            failures.append(what)

    expected = expected_packages(version)
    debs = sorted(f for f in os.listdir(folder) if f.endswith(".deb"))
    expect("the packages' file names", debs == sorted(f"{p}_{version}_amd64.deb" for p in expected), debs)

    for package, (section, files) in expected.items():
        deb = os.path.join(folder, f"{package}_{version}_amd64.deb")
        if not os.path.exists(deb):
            continue
        print(run("dpkg-deb", "--info", deb))
        fields = {f: run("dpkg-deb", "--field", deb, f).strip()
                  for f in ("Package", "Version", "Architecture", "Section", "Depends")}
        want = {"Package": package, "Version": version, "Architecture": "amd64", "Section": section}
        for name, value in want.items():
            expect(f"{package}: {name}: {value}", fields[name] == value, fields[name])
        expect(f"{package}: its files, modes and links", files_of(deb) == files, files_of(deb))

        with tempfile.TemporaryDirectory() as root:
            run("dpkg-deb", "--raw-extract", deb, root)
            control = sorted(os.listdir(f"{root}/DEBIAN"))
            scripts = {"preinst", "postinst", "prerm", "postrm"} & set(control)
            expect(f"{package}: no maintainer scripts", not scripts, scripts)
            changelog = gzip.open(f"{root}/usr/share/doc/{package}/changelog.gz", "rt").read()
            expect(f"{package}: the changelog names corvane {version}",
                   changelog.startswith(f"corvane ({version}) "), changelog)
            copyright_text = open(f"{root}/usr/share/doc/{package}/copyright").read()
            expect(f"{package}: a machine-readable copyright file", copyright_text.startswith(
                "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"))

            if package == LIB_PACKAGE:
                soname = run("objdump", "-p", f"{root}/{LIBDIR}/libcorvane-md5.so.{version}")
                expect("the library's soname is libcorvane-md5.so.1",
                       re.search(r"SONAME\s+libcorvane-md5\.so\.1\b", soname) is not None)
                shlibs = open(f"{root}/DEBIAN/shlibs").read().split()
                expect("shlibs: libcorvane-md5 1 from libcorvane-md5-1",
                       shlibs[:3] == ["libcorvane-md5", "1", LIB_PACKAGE], shlibs)
                # The symbols file lists exactly the functions that the
                # library exports, each with the version that brought it.
                lines = open(f"{root}/DEBIAN/symbols").read().splitlines()
                expect("symbols: for libcorvane-md5.so.1 from the package",
                       lines[0] == f"libcorvane-md5.so.1 {LIB_PACKAGE} #MINVER#", lines[0])
                listed = sorted(line.split()[0].removesuffix("@Base") for line in lines[1:] if line.startswith(" "))
                exported = sorted(re.findall(r"^\S+ [TW] (\S+)$", run(
                    "nm", "-D", "--defined-only", f"{root}/{LIBDIR}/libcorvane-md5.so.{version}"), re.M))
                expect("symbols: the library's exported functions", listed == exported and exported, (listed, exported))
                triggers = open(f"{root}/DEBIAN/triggers").read().split()
                expect("the ldconfig trigger", triggers == ["activate-noawait", "ldconfig"], triggers)
            if package == "libcorvane-md5-dev":
                expect(f"-dev depends on {LIB_PACKAGE} (= {version})",
                       fields["Depends"] == f"{LIB_PACKAGE} (= {version})", fields["Depends"])

            depends = {re.sub(r"\s*\(.*\)", "", d.strip()) for d in fields["Depends"].split(",") if d.strip()}
            if package == "corvane":
                # The tool loads these libraries at their first use: no NEEDED
                # entry names them, and Depends names their packages.
                needed = re.findall(r"NEEDED\s+(\S+)", run("objdump", "-p", f"{root}/usr/bin/corvane"))
                for library, owner in LOADED_AT_FIRST_USE.items():
                    expect(f"corvane: {library} not among the libraries loaded at start", library not in needed,
                           needed)
                    expect(f"corvane: {owner}, which provides {library}, named in Depends", owner in depends,
                           fields["Depends"])
            for binary, (perms, target) in files.items():
                if target or not (binary.startswith("usr/bin/") or ".so." in binary):
                    continue
                needed = re.findall(r"NEEDED\s+(\S+)", run("objdump", "-p", f"{root}/{binary}"))
                expect(f"{binary} needs shared libraries", bool(needed))
                for library in needed:
                    owners = run("sh", "-c", f"dpkg -S '*/{library}' | grep -v '^diversion' | cut -d: -f1 | sort -u")
                    owners = {o.strip() for o in owners.split() if o.strip()}
                    expect(f"{binary} needs {library}, from {sorted(owners)}: named in Depends",
                           bool(owners & depends), fields["Depends"])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
