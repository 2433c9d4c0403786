"""The ledger as the factory's record, run as stations and a returns desk
run it: find against an oracle read from the generated files, the history
(log, show), the reservations with their processes, the registration files
refused, and a copy of a station's SQLite ledger into this one.
Called by ledger_cli_test.py with its Runner."""

import json
import os
import signal
import socket
import subprocess

from ledger_faults import wait_for

TAC = "35145806"


def places_in(path, batch):
    """identifier -> (batch, first entry, last entry, line, column) as the file has them."""
    seen = {}
    entry = 0
    with open(path, "rb") as f:
        for number, line in enumerate(f.read().decode().split("\r\n")[:-1], start=1):
            for column, identifier in enumerate((x for x in line.split(" ") if x), start=1):
                entry += 1
                first = seen.get(identifier.upper())
                if first is None:
                    seen[identifier.upper()] = [batch, entry, entry, number, column]
                else:
                    first[2] = entry
    return seen


def find_rows(out):
    """The rows of find's table: identifier -> list of (result, batch, entry, line, column)."""
    rows = {}
    lines = out.decode().splitlines()
    head = lines[0].split("\t")
    for line in lines[1:]:
        row = dict(zip(head, line.split("\t")))
        rows.setdefault(row["identifier"], []).append(
            (row["result"], row["batch"], row["entry"], row["line"], row["column"].split(" ")[0]))
    return rows


def group_history(r):
    # (file, generate options, then void it?)
    made = [
        ("h1.txt", [TAC + "000000", "7", "--copies", "2", "--columns", "3"], False),
        ("h2.txt", [TAC + "000100", "9", "--step", "4", "--down", "--columns", "2"], False),
        ("h3.txt", [TAC + "000500", "5"], True),
    ]
    oracle = {}
    for number, (name, options, void) in enumerate(made, start=1):
        code, out, err = r.corvane("generate", "--start", *options[:1], "--count", *options[1:], "-o", name,
                                   "--station", "line-1", "--operator", "ann")
        r.expect(f"generate {name} ({err!r})", code, 0)
        if void:
            code, out, err = r.corvane("ledger", "void", str(number), "--force", "--reason", "labels lost",
                                       "--station", "desk", "--operator", "bob")
            r.expect(f"void {number} ({err!r})", code, 0)
        for identifier, place in places_in(r.path(name), number).items():
            oracle[identifier] = place

    # find --file over every output, and identifiers of no batch.
    with open(r.path("returns.txt"), "wb") as f:
        f.write(b"\xef\xbb\xbf")  # a byte-order mark, as check takes it
        for name, _, _ in made:
            with open(r.path(name), "rb") as g:
                f.write(g.read())
        f.write(b"351458069999998\r\n351458060000011\r\n\r\n")
    code, out, err = r.corvane("ledger", "find", "--file", "returns.txt")
    r.expect(f"find --file: exit 1, some not issued ({err!r})", code, 1)
    rows = find_rows(out)
    for identifier, (batch, first, last, line, column) in oracle.items():
        result = "not issued" if batch == 3 else "issued"
        entry = str(first) if first == last else f"{first}-{last}"
        r.expect(f"find {identifier}", rows.get(identifier, [None])[0],
                 (result, str(batch), entry, str(line), str(column)))
    r.expect("find: not in the ledger", rows["351458069999998"][0][0], "not in the ledger")
    r.expect("find: a wrong check character", rows["351458060000011"][0][0], "wrong check character (expected 0)")
    code, out, err = r.corvane("ledger", "find", "--file", "h1.txt", "--file", "h2.txt")
    r.expect(f"find: every identifier issued, exit 0 ({err!r})", code, 0)
    code, out, err = r.corvane("ledger", "find", "--format", "json", "351458060000002")
    found = json.loads(out.splitlines()[0])
    r.expect("find --format json", (code, found["result"], found["batches"][0]["line"],
                                    found["batches"][0]["station"], found["batches"][0]["last_column"]),
             (0, "issued", 1, "line-1", 2))
    # Whatever a list holds reaches a terminal escaped and JSON intact.
    odd = ["3514580\x01000004", "1" * 100]
    with open(r.path("odd.txt"), "w") as f:
        f.write("".join(line + "\n" for line in odd))
    code, out, err = r.corvane("ledger", "find", "--file", "odd.txt")
    r.expect("find: odd lines shown escaped and cut", [line.split("\t")[:2] for line in out.decode().splitlines()[1:]],
             [["3514580\\x01000004", "not an identifier"], ["1" * 64 + "...", "not an identifier"]])
    code, out, err = r.corvane("ledger", "find", "--format", "json", "--file", "odd.txt")
    r.expect("find --format json: odd lines as they were", [json.loads(line)["identifier"] for line in out.splitlines()],
             odd)

    # The history: log, its filters, and show.
    code, out, err = r.corvane("ledger", "log")
    events = [line.split("\t") for line in out.decode().splitlines()[1:]]
    r.expect("log: every change, in order", [(e[0], e[1], e[3], e[4], e[6]) for e in events],
             [("reserved", "1", "line-1", "ann", "reserved"), ("issued", "1", "line-1", "ann", "issued"),
              ("reserved", "2", "line-1", "ann", "reserved"), ("issued", "2", "line-1", "ann", "issued"),
              ("reserved", "3", "line-1", "ann", "reserved"), ("issued", "3", "line-1", "ann", "issued"),
              ("voided", "3", "desk", "bob", "voided")])
    r.expect("log: the reason", events[-1][7], "labels lost")
    r.expect("log: the process", events[-1][5].endswith("@" + socket.gethostname()), True)
    code, out, err = r.corvane("ledger", "log", "--station", "desk")
    r.expect("log --station", len(out.splitlines()), 2)
    code, out, err = r.corvane("ledger", "show", "3")
    shown = [line for line in out.decode().splitlines() if line.startswith("event:")]
    r.expect("show: the batch's events", [line.split(",")[0] for line in shown],
             ["event:         reserved", "event:         issued", "event:         voided"])
    r.expect("show: who voided it, and why", "station 'desk', operator 'bob'" in shown[-1] and
             "reason 'labels lost'" in shown[-1], True)

    # A reservation of a live run, then of a killed one.
    run = subprocess.Popen([r.exe, "generate", "--start", TAC + "100000", "--count", "800000", "--ledger", r.ledger],
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=r.work, env=r.env)

    def reserved():
        code, out, err = r.corvane("ledger", "list", "--status", "reserved")
        lines = out.decode().splitlines()
        return [dict(zip(lines[0].split("\t"), line.split("\t"))) for line in lines[1:]]

    wait_for(lambda: len(reserved()) == 1, "the run's reservation")
    row = reserved()[0]
    r.expect("list --status reserved: the run's process, running",
             (row["process"], row["running"]), (f"{run.pid}@{socket.gethostname()}", "yes"))
    run.send_signal(signal.SIGKILL)
    run.wait()
    run.stdout.close()
    r.expect("list --status reserved: a killed run", reserved()[0]["running"], "no")
    r.corvane("ledger", "void", row["batch"], "--reason", "killed")

    # Registration files refused: nothing written.
    for what, options, text in [
        ("not divisible", ["--per-device", "2", "2"], "batch 2 holds 9 identifiers, which do not divide into "
                                                      "devices of 2; left over: 351458060000689"),
        ("voided", ["--format", "dirbs", "3"], "batch 3 is voided"),
    ]:
        code, out, err = r.corvane("ledger", "export", *options, "-o", "reg.csv")
        r.expect(f"export {what}: refused ({err!r})", (code, text in err.decode()), (1, True))
        r.expect(f"export {what}: no file", os.path.exists(r.path("reg.csv")), False)
    code, out, err = r.corvane("ledger", "export", "--format", "tsv-devices", "--per-device", "1", "1")
    r.expect("export tsv-devices", out.decode().splitlines()[:2], ["351458060000002", "351458060000010"])

    # A station's SQLite ledger copied into this one, with its history.
    station = r.path("station.db")
    for args in (["ledger", "init"], ["generate", "--start", TAC + "200000", "--count", "5", "-o", "s1.txt"],
                 ["generate", "--start", TAC + "200010", "--count", "5", "-o", "s2.txt"],
                 ["ledger", "void", "2", "--force", "--reason", "jammed"]):
        code, out, err = r.run(args + ["--ledger", station, "--station", "line-9"] if args[0] == "generate"
                               else args + ["--ledger", station])
        r.expect(f"station ledger: {args[:2]} ({err!r})", code, 0)
    before = {b["batch"] for b in r.batches()}
    source = {b["sha256"]: b for b in r.batches(station)}
    code, out, err = r.run(["ledger", "copy", "--ledger", station, "--to", r.ledger])
    r.expect(f"copy ({err!r})", (code, out), (0, f"copied 2 batches with 5 events to {r.ledger}\n".encode()))
    code, out, err = r.run(["ledger", "copy", "--ledger", station, "--to", r.ledger])
    r.expect(f"copy again: refused ({err!r})", (code, b"nothing copied" in err), (1, True))
    copied = [b for b in r.batches() if b["batch"] not in before]
    keep = ("station", "operator", "time", "sha256", "first", "last", "status")
    r.expect("copy: every batch's record", sorted(tuple(b[k] for k in keep) for b in copied),
             sorted(tuple(b[k] for k in keep) for b in source.values()))
    code, out, err = r.corvane("ledger", "log")
    kinds = [line.split("\t")[0] for line in out.decode().splitlines()[1:]]
    r.expect("copy: the histories and a copied event each", kinds[-7:],
             ["reserved", "issued", "copied", "reserved", "issued", "voided", "copied"])
    code, out, err = r.corvane("generate", "--start", TAC + "200004", "--count", "2", "-o", "x.txt")
    r.expect(f"copy: the copied batches are refused here ({err!r})", code, 1)
    code, out, err = r.corvane("generate", "--start", TAC + "200010", "--count", "2", "-o", "s3.txt")
    r.expect(f"copy: a voided batch's bodies stay free ({err!r})", code, 0)
    if r.backend == "postgres":
        roles(r)


def roles(r):
    """The server's roles: a station's login cannot void, with the tool or with SQL of its own."""
    r.ledger = r.fresh_ledger("roles")
    port = r.server["PORT"]
    admin = f"postgresql://admin@127.0.0.1:{port}/ledger"
    code, out, err = r.run(["ledger", "init", "--roles", "--ledger", admin])
    r.expect(f"init --roles by the administrator ({err!r})", code, 0)
    code, out, err = r.run(["ledger", "init", "--roles", "--ledger", admin])
    r.expect(f"init --roles again ({err!r})", code, 0)
    passwords = {"line1": os.urandom(12).hex(), "super1": os.urandom(12).hex()}
    psql = ["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1"]
    for login, role in (("line1", "corvane_station"), ("super1", "corvane_supervisor")):
        subprocess.run(psql + ["-v", f"pw={passwords[login]}", admin], check=True, env=r.env, capture_output=True,
                       input=f"DROP ROLE IF EXISTS {login};\nCREATE ROLE {login} LOGIN PASSWORD :'pw' IN ROLE {role};\n"
                       .encode())
    pgpass = r.path("roles.pgpass")
    with open(r.server["PGPASSFILE"]) as f:
        lines = f.read()
    with open(pgpass, "w") as f:
        f.write(lines + "".join(f"127.0.0.1:{port}:*:{login}:{pw}\n" for login, pw in passwords.items()))
    os.chmod(pgpass, 0o600)
    env = dict(r.env, PGPASSFILE=pgpass)
    uri = {login: f"postgresql://{login}@127.0.0.1:{port}/ledger" for login in passwords}

    def run(login, *args):
        return r.run(list(args) + ["--ledger", uri[login]], env=env)

    def statuses():
        """batch -> status, as a supervisor lists them."""
        code, out, err = run("super1", "ledger", "list")
        return dict(line.split("\t")[:2] for line in out.decode().splitlines()[1:])

    code, out, err = run("line1", "generate", "--start", TAC + "900000", "--count", "5", "-o", "r1.txt")
    r.expect(f"a station reserves and issues ({err!r})", code, 0)
    for what, args in [("void an issued batch", ["void", "1", "--force", "--reason", "no"]),
                       ("confirm", ["confirm", "1"])]:
        code, out, err = run("line1", "ledger", *args)
        expected = (2, True) if what != "confirm" else (1, False)  # confirm: batch 1 is issued, not reserved
        r.expect(f"a station may not {what} ({err!r})", (code, b"corvane_supervisor" in err), expected)
    # SQL of the station's own.
    for sql, refusal in [
        ("UPDATE batches SET status = 'voided', void_reason = 'mine' WHERE id = 1", "UPDATE 0"),
        ("DELETE FROM batches WHERE id = 1", "permission denied"),
        ("DELETE FROM batch_events", "permission denied"),
        ("UPDATE batches SET first_body = 0 WHERE id = 1", "permission denied"),
        ("INSERT INTO batch_events (batch_id, event, status, time_utc, station, operator) "
         "VALUES (1, 'voided', 'voided', '2026-12-18T00:00:00Z', 'x', 'y')", "row-level security"),
        ("INSERT INTO batches (kind, start_body, first_body, step, body_count, copies, last_body, hull_low, "
         "hull_high, hull_level, station, operator, recorded_utc, version, output, status) VALUES ('IMEI', 'x', 1, 1, "
         "1, 1, 1, 1, 1, 0, 'x', 'y', 'z', 'v', 'o', 'voided')", "row-level security"),
    ]:
        done = subprocess.run(["psql", "-X", "-v", "ON_ERROR_STOP=1", uri["line1"], "-c", sql], env=env,
                              capture_output=True)
        r.expect(f"station's SQL refused: {sql[:40]} ({done.stderr!r})",
                 refusal in (done.stdout + done.stderr).decode(), True)
    r.expect("the batch stays issued", statuses(), {"1": "issued"})
    # A station's own run, killed: it may void its own reservation, not confirm it.
    run_ = subprocess.Popen([r.exe, "generate", "--start", TAC + "000000", "--count", "800000", "--ledger",
                             uri["line1"]], stdout=subprocess.PIPE, stderr=open(r.path("run.err"), "wb"), cwd=r.work, env=env)
    wait_for(lambda: "reserved" in statuses().values(), "the run's reservation")
    reserved = [batch for batch, status in statuses().items() if status == "reserved"][0]
    run_.send_signal(signal.SIGKILL)
    run_.wait()
    run_.stdout.close()
    # confirm checks the output first: the file that the killed run would have written.
    subprocess.run([r.exe, "generate", "--start", TAC + "000000", "--count", "800000", "-o", "whole.txt"],
                   cwd=r.work, env=env, check=True, capture_output=True)
    code, out, err = run("line1", "ledger", "confirm", reserved, "--file", "whole.txt")
    r.expect(f"a station may not confirm ({err!r})", (code, b"corvane_supervisor" in err), (2, True))
    code, out, err = run("super1", "ledger", "confirm", reserved, "--file", "whole.txt")
    r.expect(f"a supervisor confirms ({err!r})", code, 0)
    code, out, err = run("super1", "ledger", "void", "1", "--force", "--reason", "recall")
    r.expect(f"a supervisor voids ({err!r})", code, 0)
    code, out, err = run("line1", "generate", "--start", TAC + "910000", "--count", "5", "-o", "r3.txt")
    mine = [batch for batch, status in statuses().items() if batch not in ("1", reserved)][0]
    code, out, err = run("line1", "ledger", "void", mine, "--force", "--reason", "mine")
    r.expect(f"a station may not void its own issued batch ({err!r})", code, 2)
    code, out, err = run("super1", "ledger", "log", "--format", "json")
    logins = [(e["event"], e["batch"]) for e in map(json.loads, out.splitlines()) if e.get("login") == "super1"]
    r.expect("the events name their logins", logins, [("confirmed", int(reserved)), ("voided", 1)])
