"""What the web view's tests share: a small ledger made by corvane itself, on
SQLite or on the test PostgreSQL server, and `corvane ledger serve` started
on a port of the system's choice and stopped by a signal."""
import os
import re
import shutil
import signal
import subprocess
import threading

# The batches of the fixture: (arguments of generate, output name).
BATCHES = [
    (["--start", "35145805000000", "--count", "500", "--station", "line-1", "--operator", "ann"], "a.txt"),
    (["--start", "35145805001000", "--count", "20", "--step", "2", "--copies", "2",
      "--station", 'line-<2> & "co"', "--operator", "bo"], "b.txt"),
    (["--start", "35145806000000", "--count", "950000", "--station", "line-1", "--operator", "ann"], "c.txt"),
    (["--meid", "--start", "A0000000002329", "--count", "100", "--station", "工位 3", "--operator", "cy"], "d.txt"),
    (["--start", "35145805002000", "--count", "10", "--station", "line-1", "--operator", "ann"], "e.txt"),
]
VOIDED = 5


class Fixture:
    def __init__(self, corvane, work, backend, server_env=None, emulator=""):
        self.corvane = os.path.abspath(corvane)
        # A Windows build runs under Wine (the emulator); its paths are relative to the work folder.
        self.command = ([emulator] if emulator else []) + [self.corvane]
        self.windows = bool(emulator)
        self.work = os.path.abspath(work)
        self.backend = backend
        self.env = dict(os.environ)
        self.env.pop("CORVANE_LEDGER", None)
        self.server = {}
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        if backend == "postgres":
            with open(server_env) as f:
                self.server = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
            self.env["PGPASSFILE"] = self.server["PGPASSFILE"]

    def run(self, *args, check=True):
        done = subprocess.run(self.command + list(args), capture_output=True, cwd=self.work, env=self.env,
                              timeout=300)
        if check and done.returncode != 0:
            raise RuntimeError(f"corvane {args}: {done.returncode} {done.stderr!r}")
        return done

    def psql(self, uri, sql):
        subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", uri, "-c", sql], check=True, env=self.env,
                       capture_output=True)

    def make_ledger(self):
        """The fixture's ledger; on the server a database of its own, and a
        login "viewer" that may only connect and SELECT, for the server."""
        if self.backend == "sqlite":
            self.ledger = "ledger.db"
            self.view_ledger = self.ledger
            self.run("ledger", "init", "--ledger", self.ledger)
        else:
            admin = self.server["ADMIN_URI"]
            port = self.server["PORT"]
            self.psql(admin, "DROP DATABASE IF EXISTS serve_test")
            self.psql(admin, "DROP ROLE IF EXISTS viewer")
            self.psql(admin, "CREATE DATABASE serve_test OWNER station")
            self.ledger = f"postgresql://station@127.0.0.1:{port}/serve_test"
            self.run("ledger", "init", "--ledger", self.ledger)
            # A password file of the test's own, with the viewer's line added.
            pgpass = os.path.join(self.work, "pgpass")
            with open(self.server["PGPASSFILE"]) as f:
                lines = f.read()
            with open(pgpass, "w") as f:
                f.write(lines + f"127.0.0.1:{port}:*:viewer:viewer-secret-{port}\n")
            os.chmod(pgpass, 0o600)
            self.env["PGPASSFILE"] = pgpass
            self.psql(admin, f"CREATE ROLE viewer LOGIN PASSWORD 'viewer-secret-{port}'")
            self.psql(self.ledger, "GRANT CONNECT ON DATABASE serve_test TO viewer; GRANT USAGE ON SCHEMA public TO viewer;"
                      " GRANT SELECT ON ALL TABLES IN SCHEMA public TO viewer")
            self.view_ledger = f"postgresql://viewer@127.0.0.1:{port}/serve_test"
        for args, output in BATCHES:
            self.run("generate", *args, "-o", output, "--ledger", self.ledger)
        self.run("ledger", "void", str(VOIDED), "--reason", "misprint <b>", "--force", "--ledger", self.ledger)
        return self.ledger

    def output_lines(self, name):
        with open(os.path.join(self.work, name), encoding="ascii") as f:
            return f.read().splitlines()


class Server:
    """corvane ledger serve on 127.0.0.1, a port of the system's choice."""

    def __init__(self, fixture, ledger, listen="127.0.0.1:0"):
        # A session of its own, so that a signal reaches the program under Wine too.
        self.process = subprocess.Popen(fixture.command + ["ledger", "serve", "--ledger", ledger, "--listen", listen],
                                        stderr=subprocess.PIPE, cwd=fixture.work, env=fixture.env,
                                        start_new_session=True)
        first = self.process.stderr.readline().decode("utf-8", "replace")
        match = re.search(r"at http://(\S+?):(\d+)/", first)
        if not match:
            self.process.kill()
            raise RuntimeError(f"the server did not start: {first!r} {self.process.stderr.read()!r}")
        self.first_line = first
        self.host, self.port = match.group(1), int(match.group(2))
        self.url = f"http://{self.host}:{self.port}"
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stderr:
            self.lines.append(line.decode("utf-8", "replace"))

    def stop(self, sig=signal.SIGTERM):
        """Stops it by `sig`; its exit status."""
        os.killpg(self.process.pid, sig)
        code = self.process.wait(timeout=30)
        self.reader.join(timeout=30)
        return code
