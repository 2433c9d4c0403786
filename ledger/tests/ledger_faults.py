"""Faults of the ledger as stations meet them: a file that is no database, a
database locked past the timeout, a ledger on a network share, a run killed
mid-write or failing, a server unreachable or stopped during a run.
Called by ledger_cli_test.py with its Runner."""

import hashlib
import os
import resource
import signal
import sqlite3
import subprocess
import sys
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
    r.expect(f"killed mid-write: the old output does not confirm it ({err!r})",
             (code, r.listed()[0]["status"]), (1, "reserved"))
    with open(r.path("list-again.txt"), "wb") as f:
        f.write(subprocess.run([r.exe, "generate", "--start", "35145809000000", "--count", "500000"],
                               capture_output=True, check=True).stdout)
    code, out, err = r.corvane("ledger", "confirm", "1", "--file", "list-again.txt")
    r.expect(f"killed mid-write: a person confirms it with its output written again ({err!r})",
             (code, r.listed()[0]["status"]), (0, "issued"))

    code, out, err = r.corvane("generate", "--start", "35145809600000", "--count", "5", "-o", "missing/x.txt")
    r.expect(f"a run that fails: exit 2 ({err!r})", code, 2)
    code, out, err = r.corvane("ledger", "show", "2")
    r.expect("a run that fails voids its own reservation",
             (b"status:        voided" in out, b"reason:        the run failed: " in out), (True, True))


def stopped_run(r, args, env_extra, meanwhile):
    """Runs corvane with `args`, stopped by the shim (cli/tests/shims) right
    after its first write of output, calls `meanwhile()` while it is stopped,
    and lets it go on. Returns (status, stderr)."""
    # The ledger's own writes (SQLite's log) come first and are far smaller
    # than the first piece of output, 1 MiB.
    env = dict(r.env, LD_PRELOAD=r.shim, CORVANE_SHIM_STOP_AT=str(256 * 1024), **env_extra)
    env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
    process = subprocess.Popen([r.exe] + args, cwd=r.work, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    state = os.waitid(os.P_PID, process.pid, os.WSTOPPED | os.WEXITED | os.WNOWAIT)
    r.expect(f"{args}: stopped after its first write", state.si_code, os.CLD_STOPPED)
    r.stopped_pid = process.pid
    try:
        meanwhile()
    finally:
        os.kill(process.pid, signal.SIGCONT)
        out, err = process.communicate(timeout=DEADLINE)
    return process.returncode, err.decode("utf-8", "replace")


def voided_during_a_run(r):
    """A batch voided while its run writes is no longer the run's: the run
    marks it issued before putting its output in place, finds it voided, puts
    nothing in place and exits 2 saying why. An output that cannot be put in
    place after the batch was marked issued voids it again."""
    old = b"old list\r\n"
    # (what, file, extra environment, reason to void with while stopped or
    #  None, exit status, status after, the message holds, output after)
    cases = [
        ("voided while it writes", "voided.txt", {}, "label misprint", 2, "voided",
         "was voided while this run wrote it (reason: label misprint), so this run's output is not put in place",
         old),
        ("undisturbed", "kept.txt", {}, None, 0, "issued", "", None),
        ("the output cannot be put in place", "unplaced.txt", {"CORVANE_SHIM_FAIL": "rename=EIO"}, None, 2,
         "voided", "", old),
    ]
    for n, (what, name, env_extra, reason, status, after, message, content) in enumerate(cases):
        start = f"3514581{n}000000"
        with open(r.path(name), "wb") as f:
            f.write(old)
        args = ["generate", "--start", start, "--count", "200000", "-o", name, "--ledger", r.ledger]

        def void_it():
            if reason is None:
                return
            reserved = [b for b in r.listed() if b["status"] == "reserved"]
            r.expect(f"{what}: the run's batch is reserved", len(reserved), 1)
            code, out, err = r.corvane("ledger", "void", reserved[-1]["batch"], "--reason", reason)
            r.expect(f"{what}: voided meanwhile ({err!r})", code, 0)

        code, err = stopped_run(r, args, env_extra, void_it)
        r.expect(f"{what}: exit status ({err!r})", code, status)
        r.expect(f"{what}: the message says why ({err!r})", message in err, True)
        mine = [b for b in r.listed() if b["first"].startswith(start)]
        r.expect(f"{what}: the batch is {after}", [b["status"] for b in mine], [after])
        mine = [b for b in r.batches() if b["first"].startswith(start)]
        with open(r.path(name), "rb") as f:
            written = f.read()
        if content is None:
            r.expect(f"{what}: the output in place, its SHA-256 recorded",
                     (len(written.splitlines()), mine and mine[0]["sha256"]),
                     (200000, hashlib.sha256(written).hexdigest()))
        else:
            r.expect(f"{what}: the old output untouched", written, content)
        r.expect(f"{what}: no temporary file left", sorted(n for n in os.listdir(r.work) if n.startswith(".")), [])


def sqlite_edges(r):
    """SQLite's edges: a full disk said plainly, a -shm file left read-only
    that no longer blocks a ledger made writable again, and a ledger in a
    read-only folder, or read-only itself, that can still be read."""
    import shutil
    import tempfile
    root = os.geteuid() == 0
    # An ordinary user (nobody, when the test runs as root) in a folder of its own.
    home = tempfile.mkdtemp(prefix="corvane-ledger-user-")
    try:
        os.chmod(home, 0o755)
        exe = os.path.join(home, "corvane")
        shutil.copy(r.exe, exe)
        prefix = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"] if root else []

        def as_user(args, cwd=None):
            done = subprocess.run(prefix + [exe] + args, capture_output=True, cwd=cwd or home, env=r.env,
                                  timeout=DEADLINE)
            return done.returncode, done.stdout, done.stderr

        def own(path):
            if root:
                shutil.chown(path, "nobody", "nogroup")

        # The disk fills up while the batch is recorded.
        # SQLite's first writes, its -shm and the log's header, go through.
        env = dict(r.env, LD_PRELOAD=r.shim, CORVANE_SHIM_FAIL="pwrite=ENOSPC@1000")
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        expect_trouble(r, "a full disk", ["generate", "--start", "35145815000000", "-o", "full.txt",
                                          "--ledger", r.ledger], r.ledger + ": the disk is full", env=env)
        r.expect("a full disk: nothing written", os.path.exists(r.path("full.txt")), False)

        # (what, folder mode, ledger file mode)
        cases = [("a read-only folder", 0o555, 0o644), ("a read-only ledger file", 0o755, 0o444),
                 ("both read-only", 0o555, 0o444)]
        for n, (what, folder_mode, file_mode) in enumerate(cases):
            folder = os.path.join(home, f"ro{n}")
            os.mkdir(folder)
            own(folder)
            ledger = os.path.join(folder, "ledger.db")
            code, out, err = as_user(["ledger", "init", "--ledger", ledger])
            r.expect(f"{what}: init ({err!r})", code, 0)
            code, out, err = as_user(["generate", "--start", "35145816000000", "--count", "3", "-o",
                                      os.path.join(folder, "a.txt"), "--ledger", ledger])
            r.expect(f"{what}: a batch recorded ({err!r})", code, 0)
            os.chmod(ledger, file_mode)
            os.chmod(folder, folder_mode)
            reads = [
                (["ledger", "list"], f"\tissued\tIMEI\t{identifier(35145816000000)}\t".encode()),
                (["ledger", "show", "1"], b"status:        issued\n"),
                (["ledger", "usage"], b"IMEI\t35145816\t3\t0\t0\t999997\t"),
                (["ledger", "export", "1"], f"{identifier(35145816000002)},IMEI,1\n".encode()),
            ]
            for args, shown in reads:
                code, out, err = as_user(args + ["--ledger", ledger])
                r.expect(f"{what}: {args[1]} reads it ({err!r})", (code, shown in out), (0, True))
            code, out, err = as_user(["generate", "--start", "35145816000010", "-o", os.path.join(home, "b.txt"),
                                      "--ledger", ledger])
            r.expect(f"{what}: generate is refused, saying why ({err!r})",
                     (code, b"can only be read here" in err, os.path.exists(os.path.join(home, "b.txt"))),
                     (2, True, False))
            r.expect(f"{what}: nothing made beside it", sorted(os.listdir(folder)), ["a.txt", "ledger.db"])
            os.chmod(folder, 0o755)

        # A station killed with the ledger open leaves its -wal and -shm; the
        # -shm is then made read-only, and the ledger writable again.
        folder = os.path.join(home, "shm")
        os.mkdir(folder)
        own(folder)
        ledger = os.path.join(folder, "ledger.db")
        as_user(["ledger", "init", "--ledger", ledger])
        killed = subprocess.run(prefix + [sys.executable, "-c", (
            "import os, signal, sqlite3\n"
            f"c = sqlite3.connect({ledger!r})\n"
            "c.execute('INSERT INTO ledger_schema SELECT version FROM ledger_schema WHERE 0'); c.commit()\n"
            "c.execute('SELECT count(*) FROM batches').fetchall()\n"
            "os.kill(os.getpid(), signal.SIGKILL)\n")], capture_output=True)
        r.expect(f"-shm: the station killed ({killed.stderr!r})", killed.returncode, -signal.SIGKILL)
        r.expect("-shm: left behind", os.path.exists(ledger + "-shm"), True)
        os.chmod(ledger + "-shm", 0o444)
        code, out, err = as_user(["generate", "--start", "35145817000000", "-o", os.path.join(folder, "c.txt"),
                                  "--ledger", ledger])
        r.expect(f"-shm left read-only: the batch is recorded ({err!r})", code, 0)
        r.expect("-shm left read-only: the ledger's batches", [b["first"] for b in r.listed(ledger)],
                 [identifier(35145817000000)])
    finally:
        for folder, _, _ in os.walk(home):
            os.chmod(folder, 0o755)
        shutil.rmtree(home, ignore_errors=True)


def faults_sqlite(r):
    killed_and_failed_runs(r)
    sqlite_edges(r)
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
    voided_during_a_run(r)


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
    r.expect(f"server back: a pipe is not read for confirm ({err!r})",
             (code, "is not a file that can be checked" in err.decode()), (1, True))
    with open(r.path("from-pipe.txt"), "wb") as f:
        f.write(written)
    code, out, err = r.corvane("ledger", "confirm", "3", "--file", "from-pipe.txt")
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
    voided_during_a_run(r)
    under_load(r)


def identifier(value):
    from stdnum import luhn
    body = f"{value:014d}"
    return body + luhn.calc_check_digit(body)


def under_load(r):
    """PostgreSQL under load: imports over the same TACs in opposite orders
    never deadlock, an import over 20,000 TACs takes the kind's lock instead
    of one lock per TAC, and a lock held past the timeout gives exit 2."""
    # The IMEI kind's advisory lock key, which every writer takes first.
    kind_key = 0x436F72 << 40
    waiting = ("SELECT count(*) FROM pg_stat_activity WHERE application_name = 'corvane' "
               "AND wait_event_type = 'Lock'")

    def holder():
        """A session of its own that holds the kind's lock until told."""
        p = subprocess.Popen(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", r.ledger], stdin=subprocess.PIPE,
                             stdout=subprocess.PIPE, env=r.env, text=True)
        p.stdin.write(f"\\o /dev/null\nSELECT pg_advisory_lock({kind_key});\n\\echo locked\n")
        p.stdin.flush()
        r.expect("the kind's lock held", p.stdout.readline(), "locked\n")
        return p

    tacs = [35200000 + t for t in range(60)]  # fewer than the kind-wide threshold: a lock per TAC
    for round_ in range(6):
        # Even bodies upwards over the TACs, odd ones downwards: no shared body.
        for name, order, parity in (("up.txt", tacs, 0), ("down.txt", tacs[::-1], 1)):
            with open(r.path(name), "w") as f:
                f.writelines(identifier(t * 10**6 + round_ * 100 + 2 * k + parity) + "\n" for t in order for k in range(3))
        held = holder()
        runs = [subprocess.Popen([r.exe, "ledger", "import", name, "--ledger", r.ledger], cwd=r.work, env=r.env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE) for name in ("up.txt", "down.txt")]
        wait_for(lambda: subprocess.run(["psql", "-X", "-At", r.ledger, "-c", waiting], env=r.env,
                                        capture_output=True, text=True).stdout.strip() == "2",
                 "both imports waiting")
        held.communicate(f"SELECT pg_advisory_unlock({kind_key});\n", timeout=DEADLINE)
        for p in runs:
            out, err = p.communicate(timeout=DEADLINE)
            r.expect(f"round {round_}: imports in opposite orders both succeed ({err!r})",
                     (p.returncode, out), (0, b"imported 180 bodies as 60 batches\n"))

    # 20,000 TACs in one import: one lock for the kind.
    with open(r.path("wide.txt"), "w") as f:
        f.writelines(identifier((36000000 + t) * 10**6 + 7) + "\n" for t in range(20000))
    code, out, err = r.corvane("ledger", "import", "wide.txt")
    r.expect(f"an import over 20,000 TACs ({err!r})", (code, out), (0, b"imported 20000 bodies as 20000 batches\n"))

    # Another connection holds the kind's lock past the timeout.
    held = holder()
    try:
        env = dict(r.env, CORVANE_LEDGER_LOCK_TIMEOUT_MS="300")
        for what, args in (("generate", ["generate", "--start", "35299999000000", "-o", "busy.txt"]),
                           ("import", ["ledger", "import", "up.txt"])):
            err = expect_trouble(r, f"{what} while the lock is held", args + ["--ledger", r.ledger],
                                 "the ledger is busy", env=env)
            r.expect(f"{what} while the lock is held: names the wait", b"more than 300 ms" in err, True)
        r.expect("busy: nothing written", os.path.exists(r.path("busy.txt")), False)
    finally:
        held.communicate(f"SELECT pg_advisory_unlock({kind_key});\n", timeout=DEADLINE)
