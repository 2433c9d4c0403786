#!/usr/bin/python3
"""corvane on a system without SQLite, libcrypto or libpq, stood in for by a
preloaded dlopen that cannot load them (hide_libraries.c). The tool loads
these libraries at their first use, so:

- every command that needs none of them runs as usual with all three hidden;
- a command that needs a hidden one fails with exit status 2 and a message
  that names the library, and leaves no trace (no ledger file, no batch);
- with the stand-in preloaded but hiding nothing, the same commands work,
  their digests equal to Python's hashlib and the ledger read back with
  Python's sqlite3.

Usage: missing_libraries_test.py --corvane EXE --shim LIBRARY --work DIR
"""

import argparse
import hashlib
import os
import shutil
import sqlite3
import subprocess
import sys

from stdnum import luhn

SQLITE = "libsqlite3.so.0"
CRYPTO = "libcrypto.so.3"
PQ = "libpq.so.5"
ALL = ":".join([SQLITE, CRYPTO, PQ])
MEID = "AF0123450ABCDE"
# A port that nothing listens on: the connection is refused at once.
SERVER = "postgresql://127.0.0.1:1/ledger"


def pseudo_esn(meid):
    """0x80 and the last 24 bits of the SHA-1 of the MEID's 7 bytes."""
    return "80" + hashlib.sha1(bytes.fromhex(meid)).hexdigest()[-6:].upper()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--shim", required=True)
    parser.add_argument("--work", required=True)
    options = parser.parse_args()
    exe = os.path.abspath(options.corvane)
    work = os.path.abspath(options.work)
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    with open(exe, "rb") as f:
        sanitized = b"__asan_init" in f.read()
    failures = 0

    def run(hidden, *args):
        env = dict(os.environ, LD_PRELOAD=os.path.abspath(options.shim), CORVANE_HIDDEN_LIBRARIES=hidden,
                   LC_ALL="C")
        env.pop("CORVANE_LEDGER", None)
        if sanitized:  # the shim comes before the sanitizers' run-time
            env["ASAN_OPTIONS"] = "verify_asan_link_order=0:" + env.get("ASAN_OPTIONS", "")
        return subprocess.run([exe, *args], cwd=work, env=env, capture_output=True, timeout=120)

    def expect(name, condition, detail=""):
        nonlocal failures
        if not condition:
            failures += 1
            print(f"FAIL {name}: {detail}")
        else:
            print(f"ok   {name}")

    with open(os.path.join(work, "bodies.txt"), "wb") as f:
        f.write(b"35145805000001\r\n35145805000002\r\n")
    listed = b"".join(f"{b}{luhn.calc_check_digit(b)}\r\n".encode() for b in ("35145805000001", "35145805000002"))
    with open(os.path.join(work, "listed.txt"), "wb") as f:
        f.write(listed)

    # Commands that need none of the three, with all of them hidden.
    plain = [
        ("--version", ["--version"], None),
        ("generate", ["generate", "--start", "35145805000001", "--count", "2", "-o", "new.txt"], "new.txt"),
        ("complete", ["complete", "bodies.txt", "-o", "completed.txt"], "completed.txt"),
        ("check", ["check", "listed.txt"], None),
        ("info of an IMEI", ["info", "35145805000001"], None),
    ]
    for name, args, output in plain:
        result = run(ALL, *args)
        expect(f"{name} without the three libraries: exit 0", result.returncode == 0,
               (result.returncode, result.stderr))
        if output:
            with open(os.path.join(work, output), "rb") as f:
                expect(f"{name} without the three libraries: the list", f.read() == listed)

    # Only `ledger init` makes a ledger: the ledgers below are made first.
    for ledger in ("import.db", "generate.db", "present.db"):
        result = run("", "ledger", "init", "--ledger", ledger)
        expect(f"ledger init {ledger}: exit 0", result.returncode == 0, result.stderr)

    # A command that needs a hidden library: exit 2, the library named.
    missing = [
        ("info of an MEID (SHA-1)", CRYPTO, ["info", MEID],
         f"corvane: SHA-1: OpenSSL's library {CRYPTO} cannot be loaded\n", None),
        ("ledger import (SHA-256)", CRYPTO, ["ledger", "import", "listed.txt", "--ledger", "import.db"],
         f"corvane: SHA-256: OpenSSL's library {CRYPTO} cannot be loaded\n", "import.db"),
        ("generate --ledger (SHA-256)", CRYPTO,
         ["generate", "--start", "35145805000001", "--count", "2", "-o", "issued.txt", "--ledger", "generate.db"],
         f"corvane: SHA-256: OpenSSL's library {CRYPTO} cannot be loaded\n", "generate.db"),
        ("ledger list (SQLite)", SQLITE, ["ledger", "list", "--ledger", "present.db"],
         f"corvane: the ledger {os.path.join(work, 'present.db')} cannot be opened: the SQLite library {SQLITE} "
         "cannot be loaded\n", None),
        ("ledger list (libpq)", PQ, ["ledger", "list", "--ledger", SERVER],
         f"corvane: the ledger server {SERVER} cannot be reached: the PostgreSQL client library {PQ} "
         "cannot be loaded\n", None),
    ]
    for name, hidden, args, message, ledger in missing:
        result = run(hidden, *args)
        expect(f"{name} without {hidden}: exit 2", result.returncode == 2, result.returncode)
        expect(f"{name} without {hidden}: the message", result.stderr.decode() == message, result.stderr)
        if ledger:
            # The ledger, which SQLite could open, holds no batch.
            path = os.path.join(work, ledger)
            rows = sqlite3.connect(path).execute("SELECT id FROM batches").fetchall() if os.path.exists(path) else []
            expect(f"{name} without {hidden}: no batch recorded", rows == [], rows)
        else:
            expect(f"{name} without {hidden}: no ledger file", not os.path.exists(os.path.join(work, "absent.db")))
        expect(f"{name} without {hidden}: no output file", not os.path.exists(os.path.join(work, "issued.txt")))

    # The stand-in preloaded, hiding nothing: the same commands work.
    result = run("", "info", MEID)
    expect("info of an MEID: exit 0", result.returncode == 0, result.stderr)
    expect("info of an MEID: the pseudo-ESN of hashlib's SHA-1",
           f"pseudo-ESN     {pseudo_esn(MEID)}" in result.stdout.decode(), result.stdout)
    result = run("", "ledger", "import", "listed.txt", "--ledger", "import.db")
    expect("ledger import: exit 0", result.returncode == 0, result.stderr)
    rows = sqlite3.connect(os.path.join(work, "import.db")).execute("SELECT status, sha256 FROM batches").fetchall()
    expect("ledger import: one issued batch with hashlib's SHA-256",
           rows == [("issued", hashlib.sha256(listed).hexdigest())], rows)
    # SQLite's and libpq's own messages pass through.
    result = run("", "ledger", "init", "--ledger", "no-folder/ledger.db")
    expect("ledger init in a folder that does not exist: SQLite's own message",
           result.returncode == 2 and result.stderr == f"corvane: the ledger {os.path.join(work, 'no-folder/ledger.db')} "
           "cannot be opened: unable to open database file\n".encode(), result.stderr)
    result = run("", "ledger", "list", "--ledger", SERVER)
    expect("ledger list on a server that refuses: libpq's own message",
           result.returncode == 2 and b"Connection refused" in result.stderr, result.stderr)

    print(f"{failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
