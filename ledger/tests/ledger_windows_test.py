#!/usr/bin/python3
"""corvane-cli.exe under Wine and the Linux corvane on one ledger: the real
PostgreSQL server of the test fixture (postgres_server.sh), or one SQLite
file. A batch that one program issued is refused to the other, each names
the other's batch in its own encoding (corvane-cli.exe in the ANSI code page
936, GBK; the database in UTF-8), and corvane-cli.exe fails as the Linux
tool does when the ledger cannot be used.

Usage: ledger_windows_test.py --windows EXE --emulator WRAPPER --linux CORVANE
                              --work DIR [--server-env FILE] GROUP

GROUP is postgres or sqlite. corvane-cli.exe takes the server's password
from libpq's %APPDATA%\\postgresql\\pgpass.conf in the Wine prefix alone.
"""

import argparse
import hashlib
import os
import pwd
import shutil
import sqlite3
import subprocess
import sys

TAC = "35145805"
STATION = "工位一"    # a station named in Chinese, given on the command line
OPERATOR = "张三"
REASON = "断电"      # a reason for voiding


def imei(body):
    digits = [int(c) for c in body]
    total = 0
    for i, d in enumerate(reversed(digits)):
        if i % 2 == 0:
            d *= 2
            d = d - 9 if d > 9 else d
        total += d
    return body + str((10 - total % 10) % 10)


class Runner:
    def __init__(self, options):
        self.windows = os.path.abspath(options.windows)
        self.emulator = options.emulator
        self.linux = os.path.abspath(options.linux)
        self.work = os.path.abspath(options.work)
        self.failures = 0
        if not os.access(self.linux, os.X_OK):
            sys.exit(f"no Linux corvane at {self.linux}: build the native preset first "
                     "(or set CORVANE_NATIVE_BUILD_DIR)")
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        # Neither program gets a ledger or a password from the environment.
        self.env = {k: v for k, v in os.environ.items()
                    if k not in ("CORVANE_LEDGER", "PGPASSFILE", "PGPASSWORD", "PGSERVICEFILE", "PGUSER")}
        self.linux_env = dict(self.env)
        self.server = {}
        if options.group == "postgres":
            with open(options.server_env) as f:
                self.server = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
            self.linux_env["PGPASSFILE"] = self.server["PGPASSFILE"]

    def expect(self, what, actual, expected):
        if actual != expected:
            self.failures += 1
            print(f"FAIL {what}\n  expected {repr(expected)[:800]}\n  actual   {repr(actual)[:800]}")
        else:
            print(f"ok   {what}")

    def run_windows(self, *args):
        """corvane-cli.exe: its arguments as Wine takes them from Linux (UTF-8, given to the program in
        GBK), its output decoded from GBK."""
        done = subprocess.run([self.emulator, self.windows, *args], capture_output=True, cwd=self.work,
                              env=self.env, timeout=600)
        return done.returncode, done.stdout.decode("gbk"), done.stderr.decode("gbk")

    def run_linux(self, *args):
        done = subprocess.run([self.linux, *args], capture_output=True, cwd=self.work, env=self.linux_env,
                              timeout=600)
        return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")

    def run(self, who, *args):
        return (self.run_windows if who == "windows" else self.run_linux)(*args)

    def path(self, *names):
        return os.path.join(self.work, *names)

    def pgpass_conf(self):
        """libpq's password file for the Windows programs: %APPDATA%\\postgresql\\pgpass.conf."""
        prefix = os.environ.get("WINEPREFIX") or os.path.join(os.environ["CORVANE_WINE_STATE"], "prefix")
        user = pwd.getpwuid(os.getuid()).pw_name
        appdata = os.path.join(prefix, "drive_c", "users", user, "AppData", "Roaming")
        if not os.path.isdir(appdata):
            sys.exit(f"the Wine prefix has no {appdata}")
        return os.path.join(appdata, "postgresql", "pgpass.conf")


def shared_ledger(r, ledger_windows, ledger_linux):
    """The two programs take turns on one ledger: what one issued is refused to the other."""
    def windows_names(batch):
        return ["--station", STATION, "--operator", OPERATOR] if batch else []

    # (what, program, arguments, exit status, the start of the message on standard error)
    cases = [
        ("corvane-cli.exe issues batch 1", "windows",
         ["generate", "--start", TAC + "000100", "--count", "10", "-o", "工位一.txt",
          "--station", STATION, "--operator", OPERATOR], 0, ""),
        ("the Linux corvane is refused batch 1's bodies", "linux",
         ["generate", "--start", TAC + "000105", "--count", "10", "-o", "x.txt"], 1,
         f"corvane: refused: batch 1 (issued, station '{STATION}', operator '{OPERATOR}', "),
        ("the Linux corvane issues batch 2", "linux",
         ["generate", "--start", TAC + "000200", "--count", "10", "-o", "linux.txt",
          "--station", "line-2", "--operator", "ann"], 0, ""),
        ("corvane-cli.exe is refused batch 2's bodies", "windows",
         ["generate", "--start", TAC + "000195", "--count", "10", "-o", "x.txt"], 1,
         "corvane: refused: batch 2 (issued, station 'line-2', operator 'ann', "),
        ("corvane-cli.exe checks a free run", "windows",
         ["ledger", "check", "--start", TAC + "000110", "--count", "90"], 0, ""),
        ("corvane-cli.exe is refused a run that ends in batch 2, and says so as the Linux corvane does",
         "windows", ["ledger", "check", "--start", TAC + "000110", "--count", "91"], 1,
         "corvane: refused: batch 2 (issued, station 'line-2', operator 'ann', "),
        ("corvane-cli.exe issues batch 3 under the computer's and the user's names", "windows",
         ["generate", "--start", TAC + "000300", "--count", "3", "-o", "names.txt"], 0, ""),
    ]
    for what, who, args, status, message in cases:
        ledger = ledger_windows if who == "windows" else ledger_linux
        code, out, err = r.run(who, *args, "--ledger", ledger)
        r.expect(f"{what}: exit status ({err!r})", code, status)
        r.expect(f"{what}: message", err[:len(message)] if message else err, message)
        if status == 1:
            r.expect(f"{what}: nothing written", os.path.exists(r.path("x.txt")), False)
    code, out, err = r.run_linux("ledger", "show", "1", "--ledger", ledger_linux)
    recorded = dict(line.split(":", 1) for line in out.splitlines())
    fields = {k: v.strip() for k, v in recorded.items()}
    with open(r.path("工位一.txt"), "rb") as f:
        written = f.read()
    r.expect("batch 1 as the Linux corvane shows it: names, the output's name, the SHA-256 of its bytes",
             (fields.get("station"), fields.get("operator"), fields.get("output", "").endswith("\\工位一.txt"),
              fields.get("sha256"), fields.get("first"), fields.get("last")),
             (STATION, OPERATOR, True, hashlib.sha256(written).hexdigest(), imei(TAC + "000100"),
              imei(TAC + "000109")))
    # Both list the same batches, each in its own encoding.
    listed = {who: r.run(who, "ledger", "list", "--ledger", ledger_windows if who == "windows" else ledger_linux)
              for who in ("windows", "linux")}
    r.expect("ledger list: the same text from both programs", listed["windows"], listed["linux"])
    r.expect("ledger list: three batches", len(listed["linux"][1].splitlines()), 4)
    # A batch voided by corvane-cli.exe with a reason in Chinese; shown alike by both.
    code, out, err = r.run_windows("ledger", "void", "2", "--force", "--reason", REASON, "--ledger", ledger_windows)
    r.expect(f"corvane-cli.exe voids batch 2 ({err!r})", (code, out), (0, "batch 2 voided\n"))
    shown = {who: r.run(who, "ledger", "show", "2", "--ledger", ledger_windows if who == "windows" else ledger_linux)
             for who in ("windows", "linux")}
    r.expect("ledger show of the voided batch: the same text from both", shown["windows"], shown["linux"])
    r.expect("ledger show: the reason given to corvane-cli.exe", f"reason:        {REASON}\n" in shown["linux"][1],
             True)
    code, out, err = r.run_linux("generate", "--start", TAC + "000195", "--count", "10", "-o", "x.txt",
                                 "--ledger", ledger_linux)
    r.expect(f"batch 2's bodies are free again, to the Linux corvane ({err!r})", code, 0)
    return fields


def computer_and_user(r, ledger_linux):
    """Unless given others, corvane-cli.exe records the computer name and the user name that the system
    gives the programs (as it puts them into the environment of cmd.exe)."""
    done = subprocess.run([r.emulator, "cmd", "/c", "set"], capture_output=True, cwd=r.work, env=r.env,
                          timeout=600)
    variables = dict(line.split("=", 1) for line in done.stdout.decode("gbk").splitlines() if "=" in line)
    code, out, err = r.run_linux("ledger", "show", "3", "--ledger", ledger_linux)
    fields = {k: v.strip() for k, v in (line.split(":", 1) for line in out.splitlines())}
    r.expect("batch 3: the station is the computer name, the operator the user name",
             (fields.get("station"), fields.get("operator")),
             (variables.get("COMPUTERNAME"), variables.get("USERNAME")))


def group_postgres(r):
    uri = r.server["URI"]
    pgpass = r.pgpass_conf()
    if os.path.exists(pgpass):
        os.remove(pgpass)
    subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", uri, "-c",
                    "DROP TABLE IF EXISTS batch_events, batches, ledger_schema"], check=True, env=r.linux_env, capture_output=True)
    # Without pgpass.conf the server refuses corvane-cli.exe: no password comes from anywhere else.
    code, out, err = r.run_windows("ledger", "init", "--ledger", uri)
    r.expect("no pgpass.conf: exit 2", code, 2)
    r.expect("no pgpass.conf: the server wants a password",
             (err.startswith(f"corvane: the ledger server {uri} cannot be reached: "), "password" in err),
             (True, True))
    os.makedirs(os.path.dirname(pgpass), exist_ok=True)
    with open(r.server["PGPASSFILE"]) as f:
        station_lines = [line for line in f if ":station:" in line]
    try:
        with open(pgpass, "w", newline="\r\n") as f:
            f.writelines(station_lines)
        code, out, err = r.run_windows("ledger", "init", "--ledger", uri)
        r.expect(f"corvane-cli.exe creates the schema ({err!r})", (code, out),
                 (0, f"ledger {uri}: schema version 2 created\n"))
        shared_ledger(r, uri, uri)
        computer_and_user(r, uri)
        # An unreachable server: exit 2, the same message as the Linux corvane's, up to the system's reason.
        closed = f"postgresql://station@127.0.0.1:1/ledger"
        for args in (["ledger", "list"], ["generate", "--start", TAC + "000500", "-o", "unreached.txt"]):
            results = {who: r.run(who, *args, "--ledger", closed) for who in ("windows", "linux")}
            start = f"corvane: the ledger server {closed} cannot be reached: "
            r.expect(f"{args[0]} with an unreachable server: exit 2 and the Linux corvane's message",
                     [(code, err.startswith(start)) for code, out, err in results.values()], [(2, True)] * 2)
        r.expect("nothing written for an unreachable ledger", os.path.exists(r.path("unreached.txt")), False)
    finally:
        os.remove(pgpass)


def group_sqlite(r):
    folder = r.path("账本")
    os.makedirs(folder)
    linux = os.path.join(folder, "ledger.db")
    windows = "Z:" + linux.replace("/", "\\")
    code, out, err = r.run_windows("ledger", "init", "--ledger", windows)
    r.expect(f"corvane-cli.exe creates the SQLite ledger ({err!r})", (code, out),
             (0, f"ledger {windows}: schema version 2 created\n"))
    shared_ledger(r, windows, linux)
    computer_and_user(r, linux)
    # CORVANE_LEDGER names the ledger as --ledger does (Wine gives the program its environment in GBK).
    r.env["CORVANE_LEDGER"] = windows
    r.expect("CORVANE_LEDGER: the list that the Linux corvane gives with --ledger", r.run_windows("ledger", "list"),
             r.run_linux("ledger", "list", "--ledger", linux))
    del r.env["CORVANE_LEDGER"]
    # The file itself, read by Python's sqlite3: the names in UTF-8.
    with sqlite3.connect(linux) as db:
        rows = db.execute("SELECT id, station, operator, void_reason FROM batches ORDER BY id").fetchall()
    r.expect("the SQLite file holds the names and the reason in UTF-8", rows[:2],
             [(1, STATION, OPERATOR, ""), (2, "line-2", "ann", REASON)])
    # Ledgers that cannot be used: exit 2 and the Linux corvane's message.
    with open(r.path("notes.db"), "wb") as f:
        f.write(b"not a database, but notes " * 100)
    # (what, the ledger, the text that the message holds, whether the Linux corvane says the same: "//" starts a
    # UNC path on Windows alone)
    for what, ledger, message, as_linux in [
        ("a UNC path", "\\\\server\\share\\ledger.db", "is on a network share", True),
        ("a UNC path with slashes", "//server/share/ledger.db", "is on a network share", False),
        # (a relative path is named in full: Z:\... on Windows, /... on Linux)
        ("a file that is no database", "notes.db", "notes.db is not a SQLite database", False),
    ]:
        results = {who: r.run(who, "ledger", "list", "--ledger", ledger) for who in ("windows", "linux")}
        r.expect(f"{what}: exit 2 for both", [code for code, out, err in results.values()], [2, 2])
        r.expect(f"{what}: the message says {message!r}", message in results["windows"][2], True)
        if as_linux:
            r.expect(f"{what}: the same message", results["windows"][2], results["linux"][2])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--windows", required=True)
    parser.add_argument("--emulator", required=True)
    parser.add_argument("--linux", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--server-env")
    parser.add_argument("group", choices=["postgres", "sqlite"])
    options = parser.parse_args()
    r = Runner(options)
    {"postgres": group_postgres, "sqlite": group_sqlite}[options.group](r)
    print(f"{r.failures} failure(s)")
    return 1 if r.failures else 0


if __name__ == "__main__":
    sys.exit(main())
