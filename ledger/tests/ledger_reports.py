"""The ledger's reports at their edges, one table each: the digest recorded
with each --eol, list and export by --since and --status, every CSV export
read back with Python's csv module, and next and usage where a run just fits
and where batches stride or cross a prefix, against brute-force models.
Called by ledger_cli_test.py with its Runner (group "reports")."""

import csv
import hashlib
import io
import json
import resource
import sqlite3
import subprocess

from ledger_cli_test import bodies_of, identifier

FORMULA_STARTS = ("=", "+", "-", "@", "\t", "\r")


def sql(r, statement, params=()):
    """Runs one statement on the ledger's database itself (to set up times)."""
    if r.backend == "sqlite":
        with sqlite3.connect(r.ledger) as db:
            db.execute(statement, params)
        return
    for value in params:  # integers and plain texts only
        statement = statement.replace("?", f"'{value}'", 1)
    subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", r.ledger, "-c", statement], check=True, env=r.env,
                   capture_output=True)


def ok(r, what, *args):
    code, out, err = r.corvane(*args)
    r.expect(f"{what}: exit status ({err!r})", code, 0)
    return out


def eol_digests(r):
    """The SHA-256 recorded for a batch is that of the file's bytes, for each
    line end and layout."""
    rows = [  # (what, options, line end)
        ("the default line end", [], b"\r\n"),
        ("--eol crlf", ["--eol", "crlf"], b"\r\n"),
        ("--eol lf", ["--eol", "lf"], b"\n"),
        ("--eol lf, three columns", ["--eol", "lf", "--columns", "3"], b"\n"),
        ("--eol crlf, copies", ["--eol", "crlf", "--copies", "2"], b"\r\n"),
    ]
    for n, (what, options, end) in enumerate(rows):
        name = f"eol{n}.txt"
        ok(r, what, "generate", "--start", f"351458{n:02d}000000", "--count", "7", "-o", name, *options)
        with open(r.path(name), "rb") as f:
            data = f.read()
        r.expect(f"{what}: lines end with {end!r}", (data.endswith(end), (b"\r\n" in data) == (end == b"\r\n")),
                 (True, True))
        digest = hashlib.sha256(data).hexdigest()
        recorded = r.batches()[-1]
        r.expect(f"{what}: the SHA-256 of the file", recorded["sha256"], digest)
        shown = ok(r, what, "ledger", "show", str(recorded["batch"])).decode()
        r.expect(f"{what}: show gives it", f"sha256:        {digest}" in shown, True)


def ids_of(out):
    """The batch numbers of `ledger list`."""
    return [int(line.split("\t")[0]) for line in out.decode().splitlines()[1:]]


def since_and_status(r):
    """list --since, export --since and list --status, one row per value."""
    times = ["2026-12-16T23:59:59Z", "2026-12-17T00:00:00Z", "2026-12-17T08:00:00Z", "2026-12-18T00:00:00Z"]
    ids = []
    for k, time in enumerate(times):
        ok(r, f"batch at {time}", "generate", "--start", f"3514590{k}000000", "--count", "3", "-o", f"t{k}.txt")
        ids.append(int(r.listed()[-1]["batch"]))
        sql(r, "UPDATE batches SET recorded_utc = ? WHERE id = ?", (time, ids[-1]))
    first = ids[0]
    ok(r, "void the last", "ledger", "void", str(ids[3]), "--reason", "test", "--force")
    rows = [  # (--since, batches listed of those four; export: the issued ones among them)
        ("2026-12-16", ids),
        ("2026-12-17", ids[1:]),
        ("2026-12-17T00:00:00Z", ids[1:]),
        ("2026-12-17T00:00:01Z", ids[2:]),
        ("2026-12-17T08:00:00Z", ids[2:]),
        ("2026-12-18", ids[3:]),
        ("2026-12-19", []),
    ]
    for since, expected in rows:
        out = ok(r, f"list --since {since}", "ledger", "list", "--since", since)
        r.expect(f"list --since {since}", [i for i in ids_of(out) if i >= first], expected)
        out = ok(r, f"export --since {since}", "ledger", "export", "--since", since)
        exported = sorted({int(row["batch"]) for row in csv.DictReader(io.StringIO(out.decode()))} - set(range(first)))
        r.expect(f"export --since {since}: the issued batches", exported, [i for i in expected if i != ids[3]])

    # A run killed mid-write leaves a reserved batch.
    limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 20, 1 << 20))
    subprocess.run([r.exe, "generate", "--start", "35145910000000", "--count", "300000", "-o", "killed.txt",
                    "--ledger", r.ledger], cwd=r.work, env=r.env, capture_output=True, preexec_fn=limit)
    statuses = {int(b["batch"]): b["status"] for b in r.listed()}
    r.expect("a reserved batch", list(statuses.values()).count("reserved"), 1)
    for status in ("reserved", "issued", "voided"):
        out = ok(r, f"list --status {status}", "ledger", "list", "--status", status)
        r.expect(f"list --status {status}", ids_of(out), [i for i, s in sorted(statuses.items()) if s == status])


def read_csv(data):
    return list(csv.reader(io.StringIO(data.decode("utf-8"), newline="")))


def same_cell(cell, value):
    """A CSV cell as the JSON export gives the value; a cell that a
    spreadsheet would take for a formula may carry a leading quote."""
    return cell == value or (value.startswith(FORMULA_STARTS) and cell == "'" + value)


def csv_read_back(r):
    """Every CSV export, read back by Python's csv module: the identifiers of
    each batch against a model of generate, and the per-batch rows against
    the names given and the JSON export."""
    names = ['line, "2"', 'night\nshift', 'ann "the, quoted"\r\nbo', "plain"]
    batches = [  # (start, step, count, extra options)
        ("35145920000000", 1, 5, []),
        ("35145920999998", 3, 4, ["--cross-prefix"]),
        ("35145921000020", 7, 6, ["--down", "--cross-prefix"]),
        ("A0000003FFFFFE", 1, 3, ["--meid", "--cross-prefix"]),
    ]
    model = []
    for k, (start, step, count, extra) in enumerate(batches):
        meid = "--meid" in extra
        output = f"out {k}, \"{names[k][:7]}\".txt"
        ok(r, f"batch {start}", "generate", "--start", start, "--count", str(count), "--step", str(step),
           "-o", output, "--station", names[k], "--operator", names[(k + 1) % 4], *extra)
        signed = -step if "--down" in extra else step
        bodies = bodies_of(int(start, 16 if meid else 10), signed, 1, count)
        ordered = sorted(bodies, reverse=signed < 0)
        model.append((r.batches()[-1]["batch"], "MEID" if meid else "IMEI", [identifier(b, meid) for b in ordered], names[k],
                      names[(k + 1) % 4], output))
    ids = [str(m[0]) for m in model]
    rows = read_csv(ok(r, "export csv", "ledger", "export", *ids))
    r.expect("export csv: the header", rows[0], ["identifier", "kind", "batch"])
    r.expect("export csv: the identifiers of each batch, in order",
             rows[1:], [[i, kind, str(id)] for id, kind, identifiers, *_ in model for i in identifiers])
    rows = read_csv(ok(r, "export --batches csv", "ledger", "export", "--batches", *ids))
    objects = [json.loads(line) for line in ok(r, "export --batches json", "ledger", "export", "--batches",
                                                "--format", "json", *ids).decode().splitlines()]
    head = rows[0]
    r.expect("export --batches csv: a row per batch", len(rows) - 1, len(model))
    for row, object, (id, kind, identifiers, station, operator, output) in zip(rows[1:], objects, model):
        cells = dict(zip(head, row))
        r.expect(f"batch {id}: a cell per column", len(row), len(head))
        r.expect(f"batch {id}: the names as given", (cells["station"], cells["operator"], cells["output"]),
                 (station, operator, r.path(output)))
        r.expect(f"batch {id}: first and last", (cells["first"], cells["last"]), (identifiers[0], identifiers[-1]))
        for name, value in object.items():
            if name in cells:
                r.expect(f"batch {id}: {name} as JSON gives it", same_cell(cells[name], str(value)), True)


def next_and_usage(r):
    """next where the free run just fits and is one short, under strided
    batches and batches that cross a prefix; usage against a brute-force
    count of the issued bodies per prefix."""
    def generate(start, count, *extra):
        ok(r, f"batch {start}", "generate", "--start", start, "--count", str(count), "-o", "n.txt", "--eol", "lf",
           *extra)

    generate("35145930000000", 100)
    generate("35145930000150", 50)  # a gap of exactly 50 at 100
    generate("35145931000000", 50, "--step", "2")  # the even bodies 0 to 98
    generate("35145931000101", 10, "--step", "2")  # odd 101 to 119: 99, 100 free
    generate("35145931999990", 20, "--cross-prefix")  # into 35145932: 0 to 9
    generate("35145932999995", 10, "--cross-prefix")  # into 35145933: 0 to 4
    generate("35145936000000", 10)  # free from 10 to the TAC's last body
    generate("A0000002000000", 16, "--meid")
    generate("A0000002000020", 1, "--meid")  # a gap of 16 at 0x10
    rows = [  # (what, prefix, count, MEID, start or None)
        ("a gap of exactly the count", "35145930", 50, False, "35145930000100"),
        ("a gap one short: past the next batch", "35145930", 51, False, "35145930000200"),
        ("one body among the even ones", "35145931", 1, False, "35145931000001"),
        ("two bodies: the first pair free", "35145931", 2, False, "35145931000099"),
        ("three bodies: past the odd batch", "35145931", 3, False, "35145931000120"),
        ("between batches from the TACs on either side", "35145932", 999985, False, "35145932000010"),
        ("one more than is left between them", "35145932", 999986, False, None),
        ("the free run ending at the TAC's last body", "35145936", 999990, False, "35145936000010"),
        ("one more than is left at the TAC's end", "35145936", 999991, False, None),
        ("a manufacturer code's gap of exactly the count", "A0000002", 16, True, "A0000002000010"),
        ("one more: past the batch at 0x20", "A0000002", 17, True, "A0000002000021"),
    ]
    for what, prefix, count, meid, start in rows:
        code, out, err = r.corvane("ledger", "next", "--prefix", prefix, "--count", str(count),
                                   *(["--meid"] if meid else []))
        if start is None:
            r.expect(f"next: {what}", (code, out, f"no run of {count} free bodies" in err.decode()), (1, b"", True))
        else:
            r.expect(f"next: {what} ({err!r})", (code, out), (0, start.encode() + b"\n"))
            # The start given is free for generate indeed.
            code, out, err = r.corvane("ledger", "check", "--start", start, "--count", str(count),
                                       *(["--meid"] if meid else []))
            r.expect(f"next: {what}: check accepts it ({err!r})", code, 0)

    generate("35145933100000", 899994)  # with 0 to 4 from the crossing batch: 899,999 bodies
    generate("35145934000000", 900000)
    generate("35145935000003", 100000, "--step", "9")  # 100,000 bodies, up to 35145935900894
    generate("35145937000005", 3, "--step", "2000000", "--cross-prefix")  # none under 35145938 and 35145940
    per_prefix = {}
    for b in r.batches():
        if b["status"] != "issued":
            continue
        meid = b["kind"] == "MEID"
        for body in bodies_of(int(b["first"][:14], 16 if meid else 10), b["step"], 1, b["bodies"]):
            key = (b["kind"], f"{body >> 24:08X}" if meid else f"{body // 1000000:08d}")
            per_prefix[key] = per_prefix.get(key, 0) + 1
    lines = r.corvane("ledger", "usage")[1].decode().splitlines()
    head = lines[0].split("\t")
    got = {}
    for line in lines[1:]:
        cells = dict(zip(head, line.split("\t")))
        got[(cells["kind"], cells["prefix"].split(" ")[0])] = (int(cells["issued"]), "warning" in line)
    expected = {key: (n, n >= (0x1000000 if key[0] == "MEID" else 1000000) * 9 // 10)
                for key, n in per_prefix.items()}
    # A prefix that a batch reaches with none of its issued bodies may be listed, with 0.
    r.expect("usage: the issued bodies per prefix, warned from 90 %", {k: v for k, v in got.items() if v[0]}, expected)
    r.expect("usage: the rows that show the edges", [got.get(("IMEI", p)) for p in
                                                     ("35145931", "35145932", "35145933", "35145934", "35145935")],
             [(70, False), (15, False), (899999, False), (900000, True), (100000, False)])


def group_reports(r):
    eol_digests(r)
    since_and_status(r)
    csv_read_back(r)
    next_and_usage(r)
