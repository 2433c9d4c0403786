"""Faults of the ledger as stations meet them: a file that is no database, a
database locked past the timeout, a ledger on a network share, a run killed
mid-write or failing, a server unreachable or stopped during a run.
Called by ledger_cli_test.py with its Runner."""

import os
import resource
import sqlite3
import subprocess
import time

DEADLINE = 120


def wait_for(condition, what):
    """Waits for `condition` up to a generous deadline, polling."""
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    raise AssertionError(f"timed out waiting for {what}")


def expect_trouble(r, what, args, text, env=None):
    code, out, err = r.run(args, env=env)
    r.expect(f"{what}: exit status ({err!r})", code, 2)
    r.expect(f"{what}: the message says {text!r} ({err!r})", text in err.decode("utf-8", "replace"), True)
    return err


def killed_and_failed_runs(r):
    """A run killed mid-write leaves its batch reserved and the old output; a
    run that fails voids its own reservation."""
    with open(r.path("list.txt"), "wb") as f:
        f.write(b"old\r\n")
    limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (1 << 21, 1 << 21))  # killed by SIGXFSZ past 2 MiB
    done = subprocess.run([r.exe, "generate", "--start", "35145809000000", "--count", "500000", "-o", "list.txt",
                           "--ledger", r.ledger], cwd=r.work, env=r.env, capture_output=True, preexec_fn=limit)
    r.expect("killed mid-write: killed", done.returncode < 0, True)
    with open(r.path("list.txt"), "rb") as f:
        r.expect("killed mid-write: the old output untouched", f.read(), b"old\r\n")
    listed = r.listed()
    r.expect("killed mid-write: ledger list shows the batch reserved",
             [(b["batch"], b["status"], b["first"]) for b in listed], [("1", "reserved", "351458090000006")])
    code, out, err = r.corvane("ledger", "check", "--start", "35145809499999")
    r.expect("killed mid-write: its bodies stay taken", code, 1)
    code, out, err = r.corvane("ledger", "confirm", "1")
    r.expect(f"killed mid-write: a person confirms it ({err!r})", (code, r.listed()[0]["status"]), (0, "issued"))

    code, out, err = r.corvane("generate", "--start", "35145809600000", "--count", "5", "-o", "missing/x.txt")
    r.expect(f"a run that fails: exit 2 ({err!r})", code, 2)
    code, out, err = r.corvane("ledger", "show", "2")
    r.expect("a run that fails voids its own reservation",
             (b"status:        voided" in out, b"reason:        the run failed: " in out), (True, True))

# File systems as statfs names them (the shim stands in for a mount of
# each): SQLite's locking cannot be trusted on the network ones.
FILE_SYSTEMS = [  # (name, magic in hexadecimal, refused)
    ("NFS", "6969", True),
    ("SMB", "517B", True),
    ("CIFS", "FF534D42", True),
    ("SMB2", "FE534D42", True),
    ("ext4", "EF53", False),
    ("tmpfs", "1021994", False),
]


def network_shares(r):
    """A SQLite ledger in a folder that statfs reports as a network share is
    refused with exit 2, end to end: one made before and one not made yet,
    nothing written or created; on a local file system both are used."""
    for name, magic, refused in FILE_SYSTEMS:
        folder = r.path("mount-" + name)
        os.makedirs(folder)
        made, new = os.path.join(folder, "made.db"), os.path.join(folder, "new.db")
        code, out, err = r.run(["ledger", "init", "--ledger", made])
        r.expect(f"{name}: the ledger made beforehand ({err!r})", code, 0)
        env = dict(r.env, LD_PRELOAD=r.shim, CORVANE_SHIM_STATFS=f"{magic}:{folder}")
        env["ASAN_OPTIONS"] = "verify_asan_link_order=0:" + env.get("ASAN_OPTIONS", "")
        output = f"share-{name}.txt"
        rows = [
            ("generate into a ledger there", ["generate", "--start", "35145805000001", "-o", output,
                                              "--ledger", made]),
            ("ledger init of a new one", ["ledger", "init", "--ledger", new]),
            ("ledger list", ["ledger", "list", "--ledger", made]),
        ]
        for what, args in rows:
            code, out, err = r.run(args, env=env)
            text = err.decode("utf-8", "replace")
            if refused:
                r.expect(f"{name}, {what}: refused ({text!r})",
                         (code, "is on a network share" in text, "use a PostgreSQL server" in text), (2, True, True))
            else:
                r.expect(f"{name}, {what}: used ({text!r})", code, 0)
        r.expect(f"{name}: the output written only when the ledger is used", os.path.exists(r.path(output)),
                 not refused)
        r.expect(f"{name}: a new ledger made only there", os.path.exists(new), not refused)
        r.expect(f"{name}: the ledger there unchanged when refused", len(r.listed(made)), 0 if refused else 1)


def faults_sqlite(r):
    killed_and_failed_runs(r)
    network_shares(r)
    with open(r.path("notes.db"), "wb") as f:
        f.write(b"These are the line's notes, not a database.\n" * 100)
    expect_trouble(r, "a file that is not a database",
                   ["generate", "--start", "35145805000001", "-o", "a.txt", "--ledger", "notes.db"],
                   "is not a SQLite database")
    r.expect("not a database: nothing written", os.path.exists(r.path("a.txt")), False)

    expect_trouble(r, "a ledger on a UNC path", ["ledger", "list", "--ledger", "\\\\server\\share\\ledger.db"],
                   "use a PostgreSQL server")

    # Another program holds the write lock for longer than the busy timeout.
    holder = sqlite3.connect(r.ledger, isolation_level=None)
    holder.execute("BEGIN EXCLUSIVE")
    try:
        expect_trouble(r, "a database locked past the timeout",
                       ["generate", "--start", "35145805000001", "-o", "a.txt", "--ledger", r.ledger],
                       "is locked by another program")
    finally:
        holder.execute("ROLLBACK")
        holder.close()
    r.expect("locked: nothing written", os.path.exists(r.path("a.txt")), False)

    # CORVANE_LEDGER names the ledger when --ledger is not given.
    env = dict(r.env, CORVANE_LEDGER=r.ledger)
    code, out, err = r.run(["generate", "--start", "35145805000001", "-o", "a.txt"], env=env)
    r.expect(f"CORVANE_LEDGER: recorded ({err!r})", (code, r.listed()[-1]["first"]), (0, "351458050000012"))


def faults_postgres(r):
    killed_and_failed_runs(r)
    port = r.server["PORT"]
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "postgres_server.sh")
    err = expect_trouble(r, "a password in the URI",
                         ["ledger", "list", "--ledger", f"postgresql://station:s3cret@127.0.0.1:{port}/ledger"],
                         "password in the URI is refused")
    r.expect("a password in the URI: masked in the message", (b"s3cret" in err, b"station:***@" in err),
             (False, True))
    expect_trouble(r, "no password file", ["ledger", "list", "--ledger", r.ledger],
                   "cannot be reached", env=dict(r.env, PGPASSFILE=r.path("none")))

    # The server stops while a run writes: exit 2, the batch stays reserved,
    # the output is complete, and nothing is lost once the server is back.
    fifo = r.path("pipe")
    os.mkfifo(fifo)
    run = subprocess.Popen([r.exe, "generate", "--start", "35145809700000", "--count", "1000", "--eol", "lf",
                            "-o", fifo, "--ledger", r.ledger], cwd=r.work, env=r.env,
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        wait_for(lambda: any(b["status"] == "reserved" for b in r.listed()), "the reservation")
        subprocess.run([script, "halt", r.server["DIR"]], check=True)
        with open(fifo, "rb") as f:
            written = f.read()
        out, err = run.communicate(timeout=DEADLINE)
    finally:
        subprocess.run([script, "resume", r.server["DIR"]], check=True)
    r.expect(f"server stopped during a run: exit 2 ({err!r})", run.returncode, 2)
    r.expect("server stopped during a run: says to confirm", b"corvane ledger confirm 3" in err, True)
    r.expect("server stopped during a run: the output complete",
             written, subprocess.run([r.exe, "generate", "--start", "35145809700000", "--count", "1000", "--eol", "lf"],
                                     capture_output=True).stdout)
    listed = r.listed()
    r.expect("server stopped during a run: the batch kept, reserved", listed[-1]["status"], "reserved")
    code, out, err = r.corvane("ledger", "confirm", "3")
    r.expect(f"server back: confirmed ({err!r})", code, 0)

    # A server that is down before the run: exit 2, nothing written.
    subprocess.run([script, "halt", r.server["DIR"]], check=True)
    try:
        expect_trouble(r, "server down", ["generate", "--start", "35145805000001", "-o", "a.txt",
                                          "--ledger", r.ledger], "cannot be reached")
    finally:
        subprocess.run([script, "resume", r.server["DIR"]], check=True)
    r.expect("server down: nothing written", os.path.exists(r.path("a.txt")), False)
    expect_trouble(r, "no server on that port",
                   ["ledger", "list", "--ledger", "postgresql://station@127.0.0.1:1/ledger"], "cannot be reached")
