#!/usr/bin/python3
"""Runs corvane's ledger as stations do, against a SQLite file or the real
PostgreSQL server of the test fixture (postgres_server.sh), and checks what
it records against a brute-force model of the bodies.

Usage: ledger_cli_test.py --corvane EXE --work DIR [--server-env FILE] [--shim LIB] BACKEND GROUP

BACKEND is sqlite or postgres; GROUP is records, races, export, faults, guard, history.
"""

import argparse
import json
import os
import random
import resource
import shutil
import signal
import subprocess
import sys
import time

from stdnum import luhn

HEX = "0123456789ABCDEF"
DEADLINE = 120  # seconds that a condition is waited for


def check_char(body, meid=False):
    return luhn.calc_check_digit(body, alphabet=HEX) if meid else luhn.calc_check_digit(body)


def identifier(value, meid=False):
    body = f"{value:014X}" if meid else f"{value:014d}"
    return body + check_char(body, meid)


def bodies_of(start, step, copies, count):
    """The distinct bodies a generate request writes (a model of generate)."""
    distinct = -(-count // max(copies, 1)) if count > 0 else 0
    return {start + k * step for k in range(distinct)}


class Runner:
    def __init__(self, options):
        self.exe = os.path.abspath(options.corvane)
        self.work = os.path.abspath(options.work)
        self.backend = options.backend
        self.shim = os.path.abspath(options.shim) if options.shim else ""
        self.failures = 0
        self.env = dict(os.environ)
        self.env.pop("CORVANE_LEDGER", None)
        self.server = {}
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        if self.backend == "postgres":
            with open(options.server_env) as f:
                self.server = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
            self.server["DIR"] = os.path.dirname(os.path.abspath(options.server_env))
            self.env["PGPASSFILE"] = self.server["PGPASSFILE"]
        self.ledger = self.fresh_ledger("main")

    def fresh_ledger(self, name):
        """A new, empty ledger: a SQLite file, or the server's database emptied."""
        if self.backend == "sqlite":
            uri = os.path.join(self.work, name + ".db")
        else:
            uri = self.server["URI"]
            subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", uri, "-c",
                            "DROP TABLE IF EXISTS batch_events, batches, ledger_schema"], check=True, env=self.env,
                           capture_output=True)
        code, out, err = self.run(["ledger", "init", "--ledger", uri])
        self.expect(f"init ({err!r})", (code, out), (0, f"ledger {uri}: schema version 2 created\n".encode()))
        return uri

    def run(self, args, env=None, **kwargs):
        done = subprocess.run([self.exe] + args, capture_output=True, cwd=self.work, timeout=300,
                              env=env or self.env, **kwargs)
        return done.returncode, done.stdout, done.stderr

    def corvane(self, *args):
        return self.run(list(args) + ["--ledger", self.ledger])

    def path(self, name):
        return os.path.join(self.work, name)

    def expect(self, what, actual, expected):
        if actual != expected:
            self.failures += 1
            print(f"FAIL {what}\n  expected {repr(expected)[:600]}\n  actual   {repr(actual)[:600]}")

    def batches(self, ledger=None):
        code, out, err = self.run(["ledger", "export", "--batches", "--format", "json", "--ledger",
                                   ledger or self.ledger])
        self.expect(f"export --batches: exit status ({err!r})", code, 0)
        return [json.loads(line) for line in out.decode().splitlines()]

    def listed(self, ledger=None):
        """The batches of `ledger list`, as dictionaries, every status."""
        code, out, err = self.run(["ledger", "list", "--ledger", ledger or self.ledger])
        self.expect(f"list: exit status ({err!r})", code, 0)
        lines = out.decode("utf-8", "replace").splitlines()
        head = lines[0].split("\t")
        return [dict(zip(head, line.split("\t"))) for line in lines[1:]]


def generate(start, count=5, *extra):
    return ["generate", "--start", start, "--count", str(count), *extra]


def group_records(r):
    """What generate --ledger records and refuses, and the actions on records."""
    tac = "35145805"
    # (what, request, expected status, batch named in the refusal or None)
    cases = [
        ("first batch", generate(tac + "000100", 10, "-o", "b1.txt"), 0, None),
        ("same bodies again", generate(tac + "000100", 10, "-o", "x.txt"), 1, 1),
        ("one body shared at the end", generate(tac + "000109", 3, "-o", "x.txt"), 1, 1),
        ("next to it", generate(tac + "000110", 3, "-o", "b2.txt"), 0, None),
        ("even bodies of a range", generate(tac + "000200", 10, "--step", "2", "-o", "b3.txt"), 0, None),
        ("odd bodies of the same range", generate(tac + "000201", 10, "--step", "2", "-o", "b4.txt"), 0, None),
        ("every third one meets both", generate(tac + "000200", 4, "--step", "3", "-o", "x.txt"), 1, 3),
        ("down into batch 2", generate(tac + "000114", 3, "--down", "-o", "x.txt"), 1, 2),
        ("copies count distinct bodies", generate(tac + "000300", 6, "--copies", "3", "-o", "b5.txt"), 0, None),
        ("a copy's body taken", generate(tac + "000301", 1, "-o", "x.txt"), 1, 5),
        ("MEID space is separate", generate("35145805000100", 10, "--meid", "-o", "b6.txt"), 0, None),
        ("no identifier: nothing recorded", generate(tac + "000100", 0, "-o", "empty.txt"), 0, None),
        ("outside the space", generate("99999999999998", 5, "-o", "x.txt"), 1, None),
        ("not a body", generate("3514580500010", 5, "-o", "x.txt"), 1, None),
        ("crosses into the next TAC", generate(tac + "999998", 5, "-o", "x.txt"), 1, None),
        ("crossing allowed", generate(tac + "999998", 5, "--cross-prefix", "-o", "b7.txt"), 0, None),
    ]
    recorded = {}
    for what, request, status, named in cases:
        before = os.listdir(r.work)
        code, out, err = r.corvane(*request)
        r.expect(f"{what}: exit status ({err!r})", code, status)
        if status == 1:
            r.expect(f"{what}: nothing written", sorted(os.listdir(r.work)), sorted(before))
        if named is not None:
            other = recorded[named]
            shared = [b for b in sorted(other["bodies"]) if identifier(b) in err.decode()]
            r.expect(f"{what}: names batch {named}", f"refused: batch {named} (" in err.decode(), True)
            r.expect(f"{what}: names its first and last identifier",
                     (identifier(other["first"]) in err.decode(), identifier(other["last"]) in err.decode()),
                     (True, True))
            r.expect(f"{what}: names an identifier both would hold", len(shared) > 0, True)
        if status == 0 and "x.txt" not in request and request[-1] != "empty.txt":
            start = int(request[2], 16 if "--meid" in request else 10)
            step = -1 if "--down" in request else int(request[request.index("--step") + 1]) if "--step" in request else 1
            copies = int(request[request.index("--copies") + 1]) if "--copies" in request else 1
            bodies = bodies_of(start, step, copies, int(request[4]))
            recorded[len(recorded) + 1] = {"bodies": bodies, "first": start, "last": start + step * (len(bodies) - 1)}
    r.expect("outside the space: the message names the first body outside",
             b"100000000000000" in r.corvane(*generate("99999999999998", 5, "-o", "x.txt"))[2], True)

    batches = r.batches()
    r.expect("every accepted batch is issued, numbered in turn", [(b["batch"], b["status"]) for b in batches],
             [(n, "issued") for n in range(1, 8)])
    with open(r.path("b1.txt"), "rb") as f:
        import hashlib
        r.expect("the SHA-256 of the bytes written", batches[0]["sha256"], hashlib.sha256(f.read()).hexdigest())
    r.expect("the output's name", batches[0]["output"], r.path("b1.txt"))

    # Station and operator names with quotes and semicolons, stored as given.
    for name in ["O'Brien; DROP TABLE batches; --", 'line "2"; \\ x', "工位 3"]:
        code, out, err = r.corvane(*generate("35145806" + f"{len(name):06d}", 1, "-o", "n.txt",
                                             "--station", name, "--operator", name + "'"))
        r.expect(f"name {name!r}: exit status ({err!r})", code, 0)
        last = r.batches()[-1]
        r.expect(f"name {name!r}: stored as given", (last["station"], last["operator"]), (name, name + "'"))

    # A test TAC (reporting body 00) is marked in the listing.
    code, out, err = r.corvane(*generate("00123456000000", 2, "-o", "t.txt"))
    r.expect(f"test TAC: recorded ({err!r})", (code, r.listed()[-1]["kind"]), (0, "IMEI test"))
    code, out, err = r.corvane("ledger", "show", str(len(r.listed())))
    r.expect("test TAC: show marks it", b"kind:          IMEI (test TAC)\n" in out, True)

    # void and confirm: the status rules.
    n = str(len(r.batches()))
    steps = [
        (["ledger", "void", "1", "--reason", "label misprint"], 1, "issued needs --force"),
        (["ledger", "void", "1", "--reason", "label misprint", "--force"], 0, "voided with --force"),
        (["ledger", "void", "1", "--reason", "again", "--force"], 1, "voided already"),
        (["ledger", "confirm", "1"], 1, "voided: not confirmed"),
        (["ledger", "show", "999"], 2, "no such batch"),
        (["ledger", "confirm", n], 1, "issued: not reserved"),
    ]
    for args, status, what in steps:
        code, out, err = r.corvane(*args)
        r.expect(f"{what}: exit status ({err!r})", code, status)
    code, out, err = r.corvane("ledger", "show", "1")
    r.expect("show: a voided batch keeps its record and reason",
             (b"status:        voided" in out, b"reason:        label misprint" in out), (True, True))
    exported = r.batches()[0]  # the first issued batch
    code, out, err = r.corvane("ledger", "show", str(exported["batch"]))
    shown = {k: v.strip() for k, v in (line.split(":", 1) for line in out.decode().splitlines())}
    fields = ("first", "last", "station", "operator", "time", "version", "output", "sha256")
    r.expect("show: the batch's fields as export gives them", {k: shown.get(k) for k in fields},
             {k: str(exported[k]) for k in fields})
    code, out, err = r.corvane(*generate("35145805000105", 2, "-o", "b8.txt"))
    r.expect(f"a voided batch's bodies are free again ({err!r})", code, 0)
    code, out, err = r.corvane("ledger", "check", "--start", "35145805000099", "--count", "7")
    r.expect("check: the same refusal, as a dry run", (code, b"refused: batch " in err), (1, True))
    code, out, err = r.corvane("ledger", "check", "--start", "35145805000500", "--count", "2")
    r.expect("check: accepted, nothing recorded", (code, len(r.listed())), (0, int(n) + 1))

    # list filters.
    listed = r.listed()
    r.expect("list: every batch, voided ones too", len(listed), int(n) + 1)
    code, out, err = r.corvane("ledger", "list", "--status", "voided")
    r.expect("list --status voided", [line.split(b"\t")[0] for line in out.splitlines()[1:]], [b"1"])
    code, out, err = r.corvane("ledger", "list", "--station", "工位 3")
    r.expect("list --station", len(out.splitlines()), 2)
    code, out, err = r.corvane("ledger", "list", "--since", "2999-01-01")
    r.expect("list --since the future", len(out.splitlines()), 1)

    # next: the first free run under a TAC; usage per TAC.
    code, out, err = r.corvane("ledger", "next", "--prefix", tac, "--count", "50")
    r.expect("next: below the first batch", (code, out), (0, b"35145805000000\n"))
    code, out, err = r.corvane("ledger", "next", "--prefix", tac, "--count", "150")
    r.expect("next: past the taken bodies", (code, out), (0, b"35145805000302\n"))
    code, out, err = r.corvane("ledger", "usage")
    # 3 + 10 + 10 + 2 + 2 + 2 issued; batch 1's 10 voided (2 of them issued
    # again); the MEID batch apart. Free from 302 to 999997 is the largest run.
    r.expect("usage: TAC 35145805", [l for l in out.decode().splitlines() if "\t35145805\t" in l],
             ["IMEI\t35145805\t29\t0\t10\t999971\t999696\t35145805000000\t1000000\t0.0 %",
              "MEID\t35145805\t10\t0\t0\t16777206\t16776950\t35145805000000\t16777216\t0.0 %"])

    # import: runs become batches; conflicts name the line and the batch.
    with open(r.path("old.txt"), "w") as f:
        f.write("".join(identifier(35145807000000 + k * 2) + "\r\n" for k in range(1000)))
        f.write(identifier(35145807500000) + "\n")
    with open(r.path("clash.txt"), "w") as f:
        f.write(identifier(35145807900000) + "\n" + identifier(35145805000300) + "\n")
    code, out, err = r.corvane("ledger", "import", "old.txt")
    r.expect(f"import: runs of evenly spaced bodies ({err!r})", (code, out), (0, b"imported 1001 identifiers (1001 bodies) as 2 batches\n"))
    code, out, err = r.corvane("ledger", "import", "clash.txt")
    r.expect("import: conflict reported by line, nothing imported",
             (code, err.decode().splitlines()[0]), (1, "clash.txt:2: already issued in batch 5"))
    code, out, err = r.corvane("ledger", "check", "--start", "35145807900000")
    r.expect("import: nothing of a refused import recorded", code, 0)
    # Copies (a body repeated on the next line) count once; a run ends at the TAC's end.
    with open(r.path("copies.txt"), "w") as f:
        f.write("".join(identifier(b) + " " + identifier(b) + "\r\n" for b in (35145807600000, 35145807600001)))
        f.write(identifier(35145807600001)[:14] + "\n" + identifier(35145807999999) + "\n" + identifier(35145808000000) + "\n")
    code, out, err = r.corvane("ledger", "import", "copies.txt", "--station", "archive")
    r.expect(f"import: copies once, runs split at the TAC ({err!r})", (code, out),
             (0, b"imported 7 identifiers (4 bodies) as 3 batches\n"))
    with open(r.path("bad.txt"), "w") as f:
        f.write(identifier(35145807700000) + "\n" + identifier(35145807700001)[:14] + "9\n")
    code, out, err = r.corvane("ledger", "import", "bad.txt")
    r.expect("import: a wrong check character names its line", (code, err.startswith(b"corvane: bad.txt:2: ")),
             (2, True))
    # init on a ledger at the current schema changes nothing, and says so.
    code, out, err = r.corvane("ledger", "init")
    r.expect(f"init again ({err!r})", (code, out), (0, f"ledger {r.ledger}: schema version 2, nothing to do\n".encode()))
    confirm_checks(r)


def confirm_checks(r):
    """confirm marks a reserved batch issued only when its output holds
    exactly its identifiers, in order, as generate writes them."""
    import hashlib
    from ledger_faults import stopped_run
    start, count = "35145811000000", 200001
    layout = ["--copies", "2", "--columns", "3", "--eol", "lf"]
    args = ["generate", "--start", start, "--count", str(count), *layout]

    def kill_it():
        for b in r.listed():
            if b["status"] == "reserved":
                r.batch_to_confirm = b["batch"]

    # A run stopped after its first write and killed: its batch stays reserved.
    stopped_run(r, args + ["-o", "big.txt", "--ledger", r.ledger], {},
                lambda: (kill_it(), os.kill(r.stopped_pid, signal.SIGKILL)))
    batch = r.batch_to_confirm
    r.expect("confirm: the killed run's batch is reserved", [b["status"] for b in r.listed() if b["batch"] == batch],
             ["reserved"])
    ref = r.run(args)[1]
    lines = ref.split(b"\n")

    def generated(*extra):
        return r.run(["generate", "--count", str(count), *extra])[1]

    other = ["--copies", "2", "--columns", "3", "--eol", "lf"]
    changed_line = ref[:5000].count(b"\n") + 1
    # (what, the file's bytes, exit status, what the message says)
    cases = [
        ("two lines swapped", b"\n".join(lines[:7] + [lines[8], lines[7]] + lines[9:]), 1, "line 8 differs"),
        ("a line left out (3 identifiers)", b"\n".join(lines[:7] + lines[8:]), 1, f"holds {count - 3} identifiers"),
        ("one digit changed", ref[:5000] + (b"9" if ref[5000:5001] != b"9" else b"8") + ref[5001:], 1,
         f"line {changed_line} differs"),
        ("the next body's identifiers", generated("--start", "35145811000001", *other), 1, "line 1 differs"),
        ("one copy short", r.run(["generate", "--start", start, "--count", str(count - 2), *other])[1], 1,
         f"holds {count - 2} identifiers, batch {batch} has 200001"),
        ("the identifiers, 5 a line", generated("--start", start, "--copies", "2", "--columns", "5", "--eol", "lf"),
         1, "line 1 differs"),
        ("a line more", ref + lines[-3] + b"\n", 1, f"holds {count + 3} identifiers"),
        ("a space after the end", ref + b" ", 1, "and after it are more than batch"),
        ("cut in its last line", ref[:-2], 1, "ends before batch"),
        ("the recorded output is missing", None, 1, "big.txt does not exist"),
        ("empty", b"", 1, "holds 0 identifiers"),
        ("steps down instead", generated("--start", start, "--down", *other), 1, "line 1 differs"),
        ("the identifiers with CR LF: as generate writes them too",
         generated("--start", start, "--copies", "2", "--columns", "3"), 0, "issued"),
    ]
    for what, content, status, said in cases:
        extra = []
        if content is not None:
            with open(r.path("candidate.txt"), "wb") as f:
                f.write(content)
            extra = ["--file", "candidate.txt"]
        code, out, err = r.corvane("ledger", "confirm", batch, *extra)
        r.expect(f"confirm, {what}: exit status ({err!r})", code, status)
        r.expect(f"confirm, {what}: says {said!r} ({(out + err)[:300]!r})", said in (out + err).decode(), True)
        shown = r.corvane("ledger", "show", batch)[1].decode()
        r.expect(f"confirm, {what}: the status", "status:        " + ("issued" if status == 0 else "reserved") in shown,
                 True)
    recorded = [b["sha256"] for b in r.batches() if str(b["batch"]) == batch]
    r.expect("confirm: the SHA-256 of the output recorded", recorded, [hashlib.sha256(content).hexdigest()])
    code, out, err = r.corvane("ledger", "confirm", batch, "--file", "candidate.txt")
    r.expect("confirm: an issued batch is not confirmed again", (code, b"is issued, not reserved" in err), (1, True))


def group_races(r):
    """Eight stations at once, many batches overlapping: no identifier twice."""
    rng = random.Random(20261217 if r.backend == "sqlite" else 15)
    requests = []
    for i in range(40):
        step = rng.choice([1, 1, 2, 3, -1, -2, 7])
        count = rng.randrange(1, 60)
        start = 35145805000000 + rng.randrange(100, 900)
        copies = 1  # copies would be duplicates within a file; group_records covers them
        requests.append((start, step, copies, count * copies, f"out{i}.txt"))
    results = []
    if r.backend == "postgres":
        # First, eight requests for the same bodies that all reach the
        # server's check at once: a session holds the table so that no insert
        # can finish until all eight are waiting for a lock (on the table,
        # or, when serialised, on the advisory lock of their prefix).
        rounds = [(35145805950000, 1, 1, 20 + i, f"held{i}.txt") for i in range(8)]
        holder = subprocess.Popen(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", r.ledger], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, env=r.env, text=True)
        holder.stdin.write("BEGIN;\nLOCK TABLE batches IN EXCLUSIVE MODE;\n\\echo locked\n")
        holder.stdin.flush()
        r.expect("the table held", holder.stdout.readline(), "locked\n")
        held = [subprocess.Popen([r.exe, "generate", "--start", f"{start:014d}", "--count", str(count), "-o", name,
                                  "--ledger", r.ledger, "--station", name], cwd=r.work, env=r.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                for start, step, copies, count, name in rounds]
        waiting = ("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'corvane' "
                   "AND wait_event_type = 'Lock'")
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            count = subprocess.run(["psql", "-X", "-At", r.ledger, "-c", waiting], env=r.env,
                                   capture_output=True, text=True).stdout.strip()
            if count == "8":
                break
            time.sleep(0.05)
        r.expect("eight stations wait at once", count, "8")
        holder.communicate("COMMIT;\n", timeout=DEADLINE)
        for p, request in zip(held, rounds):
            out, err = p.communicate(timeout=300)
            results.append((request, p.returncode, err.decode()))
        r.expect("of eight stations at once, one issues", sorted(code for _, code, _ in results), [0] + [1] * 7)
    for first in range(0, len(requests), 8):
        wave = []
        for start, step, copies, count, name in requests[first:first + 8]:
            args = [r.exe, "generate", "--start", f"{start:014d}", "--step", str(step), "--copies", str(copies),
                    "--count", str(count), "-o", name, "--ledger", r.ledger, "--station", name]
            wave.append(subprocess.Popen(args, cwd=r.work, env=r.env, stdout=subprocess.PIPE, stderr=subprocess.PIPE))
        for p, request in zip(wave, requests[first:first + 8]):
            out, err = p.communicate(timeout=300)
            results.append((request, p.returncode, err.decode()))
    batches = {b["batch"]: b for b in r.batches()}
    by_station = {b["station"]: b for b in batches.values()}
    sets = {}
    refused = 0
    for (start, step, copies, count, name), code, err in results:
        mine = bodies_of(start, step, copies, count)
        if code == 0:
            b = by_station.get(name)
            r.expect(f"{name}: issued", b is not None and b["status"] == "issued", True)
            if b:
                sets[b["batch"]] = mine
        else:
            refused += 1
            r.expect(f"{name}: refused, not in trouble ({err!r})", code, 1)
            r.expect(f"{name}: nothing written", os.path.exists(r.path(name)), False)
            other = int(err.split("refused: batch ", 1)[1].split(" ", 1)[0]) if "refused: batch " in err else None
            r.expect(f"{name}: names a recorded batch", other in batches, True)
            if other in batches:
                b = batches[other]
                theirs = bodies_of(int(b["first"][:14]), b["step"], 1, b["bodies"])
                shared = [x for x in mine & theirs if identifier(x) in err]
                r.expect(f"{name}: the batch named truly shares the identifier named", len(shared) > 0, True)
    ids = sorted(sets)
    for i, a in enumerate(ids):
        for b in ids[i + 1:]:
            if sets[a] & sets[b]:
                r.expect(f"batches {a} and {b} share no body", sorted(sets[a] & sets[b])[:3], [])
    print(f"races: {len(results)} runs, {len(sets)} issued, {refused} refused")
    r.expect("races: some refused, some issued", (refused > 0, len(sets) > 1), (True, True))
    outputs = sorted(n for n in os.listdir(r.work) if n.startswith("out"))
    code, out, err = r.run(["check", "--duplicates"] + outputs)
    r.expect(f"check --duplicates over every output ({err!r})", (code, out.splitlines()[-1].endswith(b" 0 duplicates")),
             (0, True))


def group_export(r):
    """export of a 1,000,000-identifier batch: the identifiers of generate."""
    code, out, err = r.corvane(*generate("35145808000000", 1000000, "--eol", "lf", "-o", "big.txt"))
    r.expect(f"generate 1,000,000 ({err!r})", code, 0)
    code, out, err = r.corvane("ledger", "export", "--format", "csv", "-o", "big.csv", "1")
    r.expect(f"export csv ({err!r})", code, 0)
    with open(r.path("big.txt"), "rb") as f:
        generated = f.read().split(b"\n")[:-1]
    with open(r.path("big.csv"), "rb") as f:
        rows = f.read().split(b"\n")[:-1]
    r.expect("export: header", rows[0], b"identifier,kind,batch")
    r.expect("export: the same identifiers in the same order", [row.split(b",")[0] for row in rows[1:]] == generated,
             True)
    r.expect("export: a row per identifier", len(rows) - 1, 1000000)
    code, out, err = r.corvane("ledger", "usage")
    r.expect("usage: a TAC used up, warned", out.decode().splitlines()[1:],
             ["IMEI\t35145808\t1000000\t0\t0\t0\t0\t-\t1000000\t100.0 %\twarning: 90 % or more used"])
    code, out, err = r.corvane("ledger", "export", "--format", "json", "1")
    first = json.loads(out.splitlines()[0])
    r.expect("export json: first row", first, {"identifier": generated[0].decode(), "kind": "IMEI", "batch": 1})
    # MEID export against python-stdnum's check characters.
    r.corvane(*generate("A0000000000FFE", 5, "--meid", "-o", "m.txt"))
    code, out, err = r.corvane("ledger", "export", "2")
    r.expect("export: MEID identifiers", [row.split(b",")[0].decode() for row in out.splitlines()[1:]],
             [identifier(0xA0000000000FFE + k, True) for k in range(5)])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--server-env", default="")
    parser.add_argument("--shim", default="", help="the system call shim (cli/tests/shims), for the faults")
    parser.add_argument("backend", choices=["sqlite", "postgres"])
    parser.add_argument("group", choices=["records", "races", "export", "faults", "guard", "history"])
    options = parser.parse_args()
    runner = Runner(options)
    if options.group == "faults":
        import ledger_faults
        getattr(ledger_faults, "faults_" + options.backend)(runner)
    elif options.group == "guard":
        import ledger_guard
        ledger_guard.guard(runner)
    elif options.group == "history":
        import ledger_history_cli
        ledger_history_cli.group_history(runner)
    else:
        globals()["group_" + options.group](runner)
    if runner.failures:
        print(f"{runner.failures} failure(s)")
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
