"""The ledger against mistakes and hostile input: locations that must not
switch the protection off, lists of every shape for import, --since read as
a time, names that must not steer a terminal or a spreadsheet, passwords
hidden in locations, and exports of batches that are not issued.
Called by ledger_cli_test.py with its Runner, on SQLite or the real server."""

import codecs
import csv
import io
import json
import os
import sqlite3
import subprocess
from datetime import datetime, timezone

from stdnum import luhn

CONTROLS = set(range(0x20)) | {0x7F}


def identifier(value, meid=False):
    body = f"{value:014X}" if meid else f"{value:014d}"
    return body + (luhn.calc_check_digit(body, alphabet="0123456789ABCDEF") if meid else luhn.calc_check_digit(body))


def sql(r, statement):
    """Runs one statement on the ledger's database itself, not through corvane."""
    if r.backend == "sqlite":
        with sqlite3.connect(r.ledger) as db:
            db.execute(statement)
    else:
        subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", r.ledger, "-c", statement], check=True,
                       env=r.env, capture_output=True)


def exported(r):
    """The issued batches, as export --batches gives them."""
    return r.batches()


def next_id(r):
    """The number that the next batch recorded gets."""
    return max([int(b["batch"]) for b in r.listed()], default=0) + 1


def locations(r):
    """Every way of naming no ledger, or one that does not exist, is exit 2
    with nothing written; a key-value string is a server, never a file."""
    generate = ["generate", "--start", "35145810000000", "--count", "3", "-o", "out.txt"]
    missing = r.path("missing.db")
    no_env = dict(r.env)
    cases = [
        # (what, arguments, CORVANE_LEDGER or None, text of the message)
        ("--ledger empty", generate + ["--ledger", ""], None, "--ledger: the ledger's location is empty"),
        ("--ledger= empty", generate + ["--ledger="], None, "--ledger: the ledger's location is empty"),
        ("--ledger blank", generate + ["--ledger", " \t"], None, "--ledger: the ledger's location is empty"),
        ("CORVANE_LEDGER empty", generate, "", "CORVANE_LEDGER is set but empty"),
        ("CORVANE_LEDGER blank", generate, "  ", "CORVANE_LEDGER is set but empty"),
        ("an empty --ledger wins over CORVANE_LEDGER", generate + ["--ledger", ""], r.ledger,
         "--ledger: the ledger's location is empty"),
        ("ledger list, --ledger blank", ["ledger", "list", "--ledger", " "], None, "the ledger's location is empty"),
        ("ledger list, CORVANE_LEDGER empty", ["ledger", "list"], "", "CORVANE_LEDGER is set but empty"),
        ("generate, a missing file", generate + ["--ledger", missing], None,
         f"the ledger {missing} does not exist; create it with 'corvane ledger init --ledger {missing}'"),
        ("generate, a missing file from CORVANE_LEDGER", generate, missing, f"the ledger {missing} does not exist"),
        ("a relative path, named in full", generate + ["--ledger", "missing.db"], None,
         f"the ledger {missing} does not exist"),
        ("ledger list, a missing file", ["ledger", "list", "--ledger", missing], None, "corvane ledger init"),
        ("ledger check, a missing file", ["ledger", "check", "--start", "35145810000000", "--ledger", missing], None,
         "corvane ledger init"),
        ("ledger import, a missing file", ["ledger", "import", "list.txt", "--ledger", missing], None,
         "corvane ledger init"),
        ("ledger export, a missing file", ["ledger", "export", "-o", "out.csv", "--ledger", missing], None,
         "corvane ledger init"),
        ("ledger void, a missing file", ["ledger", "void", "1", "--reason", "x", "--ledger", missing], None,
         "corvane ledger init"),
        ("a file name with '=' is a key-value string, never a file",
         generate + ["--ledger", "ledger=1.db"], None, "the ledger server ledger=1.db cannot be reached"),
        ("a key-value string with a password", generate + ["--ledger", "host=127.0.0.1 port=1 password=s3cret"],
         None, "host=127.0.0.1 port=1 password=***: a password in the connection string is refused"),
    ]
    with open(r.path("list.txt"), "w") as f:
        f.write(identifier(35145810000000) + "\n")
    before = sorted(os.listdir(r.work))
    for what, args, environment, text in cases:
        env = dict(no_env)
        if environment is not None:
            env["CORVANE_LEDGER"] = environment
        code, out, err = r.run(args, env=env)
        r.expect(f"{what}: exit 2 ({err!r})", code, 2)
        r.expect(f"{what}: the message ({err!r})", text in err.decode(), True)
        r.expect(f"{what}: no password shown", b"s3cret" in err, False)
        r.expect(f"{what}: nothing written, no ledger made", sorted(os.listdir(r.work)), before)
    r.expect("no batch recorded in the real ledger", exported(r), [])

    # A ledger once made is found by its relative path from its folder, and
    # named in full; init says where it made it.
    code, out, err = r.run(["ledger", "init", "--ledger", "made.db"])
    r.expect(f"init of a relative path ({err!r})", (code, out),
             (0, f"ledger {r.path('made.db')}: schema version 1 created\n".encode()))
    code, out, err = r.run(generate + ["--ledger", "made.db"])
    r.expect(f"generate into it by its relative path ({err!r})", code, 0)
    os.makedirs(r.path("elsewhere"), exist_ok=True)
    done = subprocess.run([r.exe, "ledger", "list", "--ledger", "made.db"], cwd=r.path("elsewhere"), env=r.env,
                          capture_output=True)
    r.expect("a relative path is taken from the current folder",
             (done.returncode, f"the ledger {r.path('elsewhere/made.db')} does not exist".encode() in done.stderr),
             (2, True))
    r.expect("...and no ledger is made there", os.listdir(r.path("elsewhere")), [])

    if r.backend == "postgres":
        # The key-value form of the real server works as its URI does.
        port = r.ledger.rsplit(":", 1)[1].split("/")[0]
        key_value = f"host=127.0.0.1 port={port} user=station dbname=ledger"
        code, out, err = r.run(["ledger", "list", "--ledger", key_value])
        r.expect(f"a key-value string reaches the server ({err!r})", code, 0)
        code, out, err = r.run(generate[:-1] + ["kv.txt", "--ledger", key_value])
        r.expect(f"generate through a key-value string ({err!r})", code, 0)
        r.expect("...recorded on the server", [b["first"] for b in exported(r)][-1:], [identifier(35145810000000)])
        r.expect("...and no file made for it", [n for n in os.listdir(r.work) if "=" in n], [])
        sql(r, "DELETE FROM batches")


def hidden_passwords(r):
    """Passwords hidden in a location's keys are found and refused, and no
    secret is ever shown; on the server, they would otherwise be used."""
    base = r.ledger if r.backend == "postgres" else "postgresql://station@127.0.0.1:1/ledger"
    cases = [
        ("a percent-encoded key", base + "?%70assword=s3cret", "?%70assword=***"),
        ("an encoded key in capitals", base + "?%50ASSWORD=s3cret", "?%50ASSWORD=***"),
        ("a key in another case", base + "?PassWord=s3cret", "?PassWord=***"),
        ("after another key", base + "?sslmode=disable&password=s3cret", "&password=***"),
        ("with a '#' in it", base + "?password=s3#cret", "?password=***"),
        ("the user's password holding '?'", base.replace("station@", "station:s3?cret@"), "station:***@"),
        ("a key-value string", "host=127.0.0.1 password='s3 cret' dbname=ledger", "password=*** dbname=ledger"),
        ("a key-value string, escaped", "host=127.0.0.1 password=s3\\ cret", "password=***"),
    ]
    for what, location, masked in cases:
        code, out, err = r.run(["ledger", "list", "--ledger", location])
        r.expect(f"{what}: refused, exit 2 ({err!r})", code, 2)
        r.expect(f"{what}: the message says why ({err!r})", b"is refused; put it in the password file" in err, True)
        r.expect(f"{what}: masked ({err!r})", masked.encode() in err, True)
        r.expect(f"{what}: no secret shown ({err!r})", (b"s3" in err, b"cret" in err), (False, False))
    # sslpassword is no login password, but a secret all the same: masked in
    # every message (here libpq's refusal of an unknown port).
    code, out, err = r.run(["ledger", "list", "--ledger",
                            "postgresql://station@127.0.0.1:1/ledger?sslpassword=k3y&SSLPassword=k3y"])
    r.expect(f"sslpassword: masked ({err!r})", (code, b"k3y" in err, b"sslpassword=***&SSLPassword=***" in err),
             (2, False, True))


def import_inputs(r):
    """Every identifier of every line is recorded, as check reads lists."""
    meid = lambda v: identifier(v, True)
    lists = [
        # (file, bytes, --meid, exit status, what it records or says)
        ("three columns, as generate writes them", "columns.txt",
         b"".join((" ".join(identifier(35145811000000 + 3 * k + c) for c in range(3)) + "\r\n").encode()
                  for k in range(4)), False, 0, b"imported 12 identifiers (12 bodies) as 1 batches\n"),
        ("copies in columns, a short last line", "copies.txt",
         ((identifier(35145811100000) + " ") * 3 + "\r\n" + (identifier(35145811100001) + " ") + "\r\n").encode(),
         False, 0, b"imported 4 identifiers (2 bodies) as 1 batches\n"),
        ("a UTF-8 byte-order mark", "bom.txt",
         codecs.BOM_UTF8 + (identifier(35145811200000) + "\n" + identifier(35145811200001) + "\n").encode(), False, 0,
         b"imported 2 identifiers (2 bodies) as 1 batches\n"),
        ("UTF-16 LE", "utf16le.txt", codecs.BOM_UTF16_LE + (identifier(35145811300000) + "\r\n").encode("utf-16-le"),
         False, 2, b"UTF-16 LE"),
        ("UTF-16 BE without a mark", "utf16be.txt", (identifier(35145811300000) + "\r\n").encode("utf-16-be"),
         False, 2, b"UTF-16 BE"),
        ("UTF-32 LE", "utf32.txt", codecs.BOM_UTF32_LE + (identifier(35145811300000) + "\n").encode("utf-32-le"),
         False, 2, b"UTF-32 LE"),
        ("a bad column names its place", "badcolumn.txt",
         (identifier(35145811400000) + " " + identifier(35145811400001)[:14] + "0\n").encode(), False, 2,
         b"badcolumn.txt:1:2: not an IMEI (wrong check character)"),
        ("a control character in a bad line is shown escaped", "escape.txt", b"\x1b]0;x\x07\n", False, 2,
         b"escape.txt:1: not an IMEI: '\\x1B]0;x\\x07'"),
        ("MEIDs in columns", "meid.txt", (meid(0xA0000000001000) + " " + meid(0xA0000000001001) + "\n").encode(),
         True, 0, b"imported 2 identifiers (2 bodies) as 1 batches\n"),
    ]
    for what, name, content, is_meid, status, said in lists:
        with open(r.path(name), "wb") as f:
            f.write(content)
        code, out, err = r.corvane("ledger", "import", name, *(["--meid"] if is_meid else []))
        r.expect(f"import, {what}: exit status ({err!r})", code, status)
        r.expect(f"import, {what}: says {said!r} ({out!r} {err!r})", said in (out if status == 0 else err), True)
    # A batch that hits the second column of an imported list is refused.
    code, out, err = r.corvane("generate", "--start", "35145811000001", "--count", "1", "-o", "x.txt")
    r.expect(f"a batch on the second column is refused ({err!r})", code, 1)
    code, out, err = r.corvane("generate", "--start", "35145811000011", "--count", "1", "-o", "x.txt")
    r.expect(f"...and one on the last identifier of the third column ({err!r})", code, 1)

    # The tool's own exports, CSV and JSON, of IMEI and MEID batches, are
    # imported into another ledger, which then refuses the same batches.
    r.corvane("generate", "--start", "35145811500000", "--count", "5", "--step", "3", "-o", "g1.txt")
    r.corvane("generate", "--start", "A0000000002000", "--meid", "--count", "4", "-o", "g2.txt")
    for fmt in ("csv", "json"):
        code, out, err = r.corvane("ledger", "export", "--format", fmt, "-o", f"all.{fmt}")
        r.expect(f"export {fmt} ({err!r})", code, 0)
        with open(r.path(f"all.{fmt}"), "rb") as f:
            rows = f.read().count(b"\n") - (1 if fmt == "csv" else 0)
        other = r.path(f"other-{fmt}.db")
        r.run(["ledger", "init", "--ledger", other])
        code, out, err = r.run(["ledger", "import", f"all.{fmt}", "--ledger", other])
        r.expect(f"import of the {fmt} export: every row ({err!r})",
                 (code, out.startswith(f"imported {rows} identifiers ".encode())), (0, True))
        for args in (["--start", "35145811500006", "--count", "1"], ["--start", "A0000000002003", "--meid"],
                     ["--start", "35145811000005", "--count", "1"]):
            code, out, err = r.run(["ledger", "check", *args, "--ledger", other])
            r.expect(f"after the {fmt} import, {args[1]} is refused ({err!r})", code, 1)
    code, out, err = r.corvane("ledger", "export", "--batches", "--format", "json", "-o", "batches.json")
    code, out, err = r.corvane("ledger", "import", "batches.json")
    r.expect(f"a batch export is not a list ({err!r})", (code, b"ledger export --batches" in err), (2, True))


def since_values(r):
    """--since is a time, converted to UTC and compared as one; anything
    else is refused."""
    times = ["2026-12-17T23:30:00Z", "2026-12-18T00:00:00Z", "2026-12-18T08:00:00Z", "2026-12-18T23:59:59Z",
             "2026-12-19T00:00:00Z"]
    first = next_id(r)
    for k, t in enumerate(times):
        code, out, err = r.corvane("generate", "--start", f"351458120{k:05d}", "--count", "1", "-o", "s.txt")
        r.expect(f"batch at {t} ({err!r})", code, 0)
        sql(r, f"UPDATE batches SET recorded_utc = '{t}' WHERE id = {first + k}")
    sql(r, f"UPDATE batches SET recorded_utc = '2000-01-01T00:00:00Z' WHERE id < {first}")
    recorded = {first + k: datetime.fromisoformat(t) for k, t in enumerate(times)}
    accepted = ["2026-12-18", "2026-12-18T08:00Z", "2026-12-18T08:00:00Z", "2026-12-18T16:00:00+08:00",
                "2026-12-18T16:00+0800", "2026-12-18T00:30-01:00", "2026-12-18T07:59:59.000Z",
                "2026-12-18T07:59:59.001Z", "2026-12-18T23:59:59.5Z", "2026-12-19T08:00+09:00",
                "2026-12-17t23:30:00z", "2099-01-01", "2026-01-01"]
    for value in accepted:
        moment = datetime.fromisoformat(value.upper() if len(value) > 10 else value)
        if moment.tzinfo is None:
            moment = moment.replace(tzinfo=timezone.utc)
        # The ledger's times are whole seconds.
        expected = sorted(i for i, t in recorded.items() if t >= moment)
        code, out, err = r.corvane("ledger", "list", "--since", value)
        listed = [int(line.split(b"\t")[0]) for line in out.splitlines()[1:]]
        r.expect(f"list --since {value} ({err!r})", (code, listed), (0, expected))
        code, out, err = r.corvane("ledger", "export", "--batches", "--format", "json", "--since", value)
        r.expect(f"export --since {value}", [json.loads(line)["batch"] for line in out.splitlines()], expected)
    refused = ["2026-12-18 23:59", "01.01.2099", "yesterday", "2026-12-18T08:00", "2026-02-30", "2026-12-18T24:00Z",
               "2026-12-18T08:60Z", "2026-12-18T08:00+24:00", "20261218", "2026-12-18Z", "2026-12-18T08:00Z ",
               "", "\x1b]0;x\x07"]
    for value in refused:
        for action in ("list", "export"):
            code, out, err = r.corvane("ledger", action, "--since", value, *(["-o", "since.csv"] if action == "export"
                                                                             else []))
            r.expect(f"{action} --since {value!r}: exit 2 ({err!r})", code, 2)
            r.expect(f"{action} --since {value!r}: no control character shown", any(b in CONTROLS - {10} for b in err),
                     False)
    r.expect("a refused export writes nothing", os.path.exists(r.path("since.csv")), False)


def hostile_names(r):
    """Names that would steer a terminal, forge rows or start formulas: shown
    escaped, kept one row per batch, neutralised in CSV, exact in JSON."""
    names = [
        ("\x1b]0;owned\x07", "\\x1B]0;owned\\x07"),
        ("\x1b[2J\x1b[H", "\\x1B[2J\\x1B[H"),
        ("line-9\n10\tIMEI\tforged", "line-9\\x0A10\\x09IMEI\\x09forged"),
        ("a\rb", "a\\x0Db"),
        ("=HYPERLINK(\"http://x\",\"y\")", "=HYPERLINK(\"http://x\",\"y\")"),
        ("+1", "+1"),
        ("-2", "-2"),
        ("@SUM(A1)", "@SUM(A1)"),
        ("\t=1", "\\x09=1"),
        ("\u202eevil", "\\u202Eevil"),
        ("工位 3", "工位 3"),
    ]
    first = next_id(r)
    for k, (name, shown) in enumerate(names):
        code, out, err = r.run(["generate", "--start", f"351458130{10 * k:05d}", "--count", "2", "-o", "n.txt",
                                "--station", name, "--operator", name, "--ledger", r.ledger])
        r.expect(f"name {shown}: recorded ({err!r})", code, 0)
    code, out, err = r.corvane("ledger", "void", str(first), "--reason", names[0][0] + " reason", "--force")
    r.expect(f"void with such a reason ({err!r})", code, 0)
    code, out, err = r.corvane("ledger", "list")
    r.expect("list: no control character but the row ends", any(b in CONTROLS - {9, 10} for b in out), False)
    rows = [line.split(b"\t") for line in out.splitlines()[1:]]
    r.expect("list: one row per batch, each of 12 columns", [len(row) for row in rows if int(row[0]) >= first],
             [12] * len(names))
    for k, (name, shown) in enumerate(names):
        row = [row for row in rows if int(row[0]) == first + k][0]
        r.expect(f"list: {shown} shown escaped", (row[8].decode(), row[9].decode()), (shown, shown))
        code, out, err = r.corvane("ledger", "show", str(first + k))
        r.expect(f"show {shown}: escaped", f"station:       {shown}\n" in out.decode(), True)
        r.expect(f"show {shown}: no control character", any(b in CONTROLS - {10} for b in out), False)
        # A refusal shown to another station.
        code, out, err = r.corvane("generate", "--start", f"351458130{10 * k:05d}", "--count", "1", "-o", "x.txt")
        if k == 0:
            r.expect("a voided batch refuses nothing", code, 0)
            continue
        r.expect(f"refusal naming {shown}: escaped ({err!r})",
                 (code, f"station '{shown}', operator '{shown}'" in err.decode()), (1, True))
        r.expect(f"refusal naming {shown}: no control character", any(b in CONTROLS - {10} for b in err), False)
    code, out, err = r.corvane("ledger", "show", str(first))
    r.expect("show: the reason escaped", "reason:        \\x1B]0;owned\\x07 reason\n" in out.decode(), True)

    # CSV: each text cell that a spreadsheet would take for a formula starts
    # with a quote; the numbers stay numbers.
    code, out, err = r.corvane("ledger", "export", "--batches", "-o", "names.csv")
    with open(r.path("names.csv"), newline="", encoding="utf-8") as f:
        table = [row for row in csv.DictReader(f) if int(row["batch"]) > first]
    for row, (name, shown) in zip(table, names[1:]):
        formula = name[:1] in ("=", "+", "-", "@", "\t", "\r")
        r.expect(f"csv {shown}: the cell", (row["station"], row["operator"]),
                 (("'" + name, "'" + name) if formula else (name, name)))
    code, out, err = r.corvane("ledger", "export", "--batches", "--format", "json")
    batches = {b["batch"]: b for b in (json.loads(line) for line in out.decode("utf-8").splitlines())}
    for k, (name, shown) in enumerate(names[1:], 1):  # the first is voided
        r.expect(f"json {shown}: exact", (batches[first + k]["station"], batches[first + k]["operator"]), (name, name))

    # Malformed UTF-8 is refused at the door, on both databases alike.
    for what, args in [("station", ["--station", b"line-\xff"]), ("operator", ["--operator", b"\xe5\xb7"]),
                       ("output", ["-o", b"out-\xc0\xaf.txt"])]:
        before = len(exported(r))
        code, out, err = r.run(["generate", "--start", "35145813900000", "--count", "1", "--ledger", r.ledger,
                                *(["-o", "u.txt"] if what != "output" else []), *args])
        r.expect(f"malformed UTF-8 {what}: refused, exit 2 ({err!r})",
                 (code, b"is not valid UTF-8" in err, len(exported(r))), (2, True, before))
    code, out, err = r.corvane("ledger", "void", str(first + 1), "--force", "--reason", b"bad \xff")
    r.expect(f"malformed UTF-8 reason: refused ({err!r})", (code, b"is not valid UTF-8" in err), (2, True))
    code, out, err = r.corvane("ledger", "export", "--batches", "--format", "json")
    r.expect("the JSON export is valid UTF-8", out.decode("utf-8", "strict") is not None, True)


def exports_of_unissued(r):
    """A voided or reserved batch's identifiers are never given as issued."""
    code, out, err = r.corvane("generate", "--start", "35145814000000", "--count", "3", "-o", "v.txt")
    voided = str(next_id(r) - 1)
    r.corvane("ledger", "void", voided, "--reason", "misprint", "--force")
    reserved = str(max(int(b["batch"]) for b in r.listed() if b["status"] == "issued"))
    sql(r, f"UPDATE batches SET status = 'reserved' WHERE id = {reserved}")
    for status, batch in (("voided", voided), ("reserved", reserved)):
        for fmt in ("csv", "json"):
            code, out, err = r.corvane("ledger", "export", "--format", fmt, batch, "-o", "unissued.txt")
            r.expect(f"export of a {status} batch ({fmt}): refused ({err!r})",
                     (code, f"batch {batch} is {status}, not issued".encode() in err), (1, True))
            r.expect(f"export of a {status} batch ({fmt}): nothing written", os.path.exists(r.path("unissued.txt")),
                     False)
        code, out, err = r.corvane("ledger", "export", "--batches", batch)
        r.expect(f"export --batches of a {status} batch: its status on its row",
                 next(csv.DictReader(io.StringIO(out.decode())))["status"], status)


def guard(r):
    locations(r)
    hidden_passwords(r)
    import_inputs(r)
    since_values(r)
    hostile_names(r)
    exports_of_unissued(r)
