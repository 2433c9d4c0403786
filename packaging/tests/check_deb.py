#!/usr/bin/env python3
"""Checks the Debian package with dpkg-deb, without installing it.

    check_deb.py VERSION DEB

- its control fields: package corvane, VERSION, amd64;
- its exact list of files: the tool, libmd5.so with its soname link and the
  development link, and the header;
- its dependencies: every shared library that a binary of the package needs
  (objdump's NEEDED entries) is provided by a package that Depends names,
  as dpkg -S finds it on this system; libmd5 is the package's own.
"""
import os
import re
import subprocess
import sys
import tempfile

LIBDIR = "usr/lib/x86_64-linux-gnu"


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def main(version, deb):
    failures = []

    def expect(what, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + detail if detail and not ok else ''}")
        if not ok:
            failures.append(what)

    print(run("dpkg-deb", "--info", deb))
    fields = {f: run("dpkg-deb", "--field", deb, f).strip() for f in ("Package", "Version", "Architecture", "Depends")}
    expect("Package: corvane", fields["Package"] == "corvane", fields["Package"])
    expect(f"Version: {version}", fields["Version"] == version, fields["Version"])
    expect("Architecture: amd64", fields["Architecture"] == "amd64", fields["Architecture"])
    expect(f"file name corvane_{version}_amd64.deb", os.path.basename(deb) == f"corvane_{version}_amd64.deb")

    contents = run("dpkg-deb", "--contents", deb)
    print(contents)
    entries = {}
    for line in contents.splitlines():
        perms, name = line.split()[0], line.split(None, 5)[5]
        if perms.startswith("d"):
            continue
        name = name.removeprefix("./")
        entries[name.split(" -> ")[0]] = (perms, name.split(" -> ")[1] if " -> " in name else None)
    expected = {
        "usr/bin/corvane": ("-rwxr-xr-x", None),
        "usr/include/corvane/md5.h": ("-rw-r--r--", None),
        f"{LIBDIR}/libmd5.so.{version}": ("-rw-r--r--", None),
        f"{LIBDIR}/libmd5.so.{version.split('.')[0]}": ("lrwxrwxrwx", f"libmd5.so.{version}"),
        f"{LIBDIR}/libmd5.so": ("lrwxrwxrwx", f"libmd5.so.{version.split('.')[0]}"),
    }
    expect("the package's files, modes and links", entries == expected, f"{entries}")

    depends = {re.sub(r"\s*\(.*\)", "", d.strip()) for d in fields["Depends"].split(",") if d.strip()}
    with tempfile.TemporaryDirectory() as root:
        run("dpkg-deb", "--extract", deb, root)
        soname = run("objdump", "-p", f"{root}/{LIBDIR}/libmd5.so.{version}")
        expect("libmd5's soname is libmd5.so.1", re.search(r"SONAME\s+libmd5\.so\.1\b", soname) is not None)
        for binary in ("usr/bin/corvane", f"{LIBDIR}/libmd5.so.{version}"):
            needed = re.findall(r"NEEDED\s+(\S+)", run("objdump", "-p", f"{root}/{binary}"))
            for library in needed:
                if library.startswith("libmd5.so"):
                    continue
                owners = run("sh", "-c", f"dpkg -S '*/{library}' | grep -v '^diversion' | cut -d: -f1 | sort -u")
                owners = {o.strip() for o in owners.split() if o.strip()}
                expect(f"{binary} needs {library}, from {sorted(owners)}: named in Depends",
                       bool(owners & depends), fields["Depends"])
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
