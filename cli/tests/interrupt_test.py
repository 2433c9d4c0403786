#!/usr/bin/python3
"""Interrupts corvane while it writes a 10,000,000-line file and checks that
nothing is lost and nothing is left behind.

Usage: interrupt_test.py --corvane EXE --work DIR

`generate -o` over an existing list, `generate -o` to a new name and
`complete` in place are each stopped with SIGTERM, SIGINT, SIGHUP and SIGKILL at
several points of their writing: after its first write to its temporary
file, and when that holds about a third and about three quarters of the
output. The preloaded shim (--shim) stops the program (SIGSTOP) right after
the write that reaches the point, so that every case interrupts a write in
progress however fast the machine is; the signal is sent only when the
temporary file is then still incomplete. Afterwards:
- the old list or the input is unchanged, and no file stands under a new
  output's name;
- no temporary file is left (after SIGKILL: where the file is unnamed, as
  with O_TMPFILE);
- the program ended by the signal (a shell reports 128 + its number).
Every case runs a second time where corvane writes a hidden named file,
".corvane-…", instead of an unnamed one: with /proc hidden from it where the
test may make a private mount namespace (root), else with O_TMPFILE refused
by the shim (--shim). Its interrupt handlers must remove that file, and
after SIGKILL the next run into the folder must.
A run started with SIGHUP ignored (nohup) is not stopped by SIGHUP: it
completes its file.
"""

import argparse
import hashlib
import os
import shutil
import signal
import subprocess
import sys
import time

COUNT = 10_000_000
START = "35145805000001"
DEADLINE = 120  # seconds to reach a point of a run


def digest(path):
    sha = hashlib.sha1()
    with open(path, "rb") as f:
        while chunk := f.read(1 << 22):
            sha.update(chunk)
    return sha.hexdigest()


def temporary_of(pid, folder):
    """The descriptor of the file that `pid` writes in `folder` under no name
    of its own, and whether that file has no name at all; (None, None)."""
    fds = f"/proc/{pid}/fd"
    try:
        names = os.listdir(fds)
    except FileNotFoundError:
        return None, None
    for fd in names:
        try:
            target = os.readlink(f"{fds}/{fd}")
        except OSError:
            continue
        if os.path.dirname(target) != folder:
            continue
        base = os.path.basename(target)
        if base.startswith("#") and target.endswith(" (deleted)"):
            return f"{fds}/{fd}", True
        if base.startswith(".corvane-"):
            return f"{fds}/{fd}", False
    return None, None


def size_of(path):
    try:
        return os.stat(path).st_size
    except OSError:
        return None


class Test:
    def __init__(self, options):
        self.exe = os.path.abspath(options.corvane)
        self.shim = os.path.abspath(options.shim)
        self.prefix = []
        self.env = None
        self.work = os.path.abspath(options.work)
        self.failures = 0
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)

    def path(self, name):
        return os.path.join(self.work, name)

    def expect(self, what, actual, expected):
        if actual != expected:
            self.failures += 1
            print(f"FAIL {what}\n  expected {expected!r}\n  actual   {actual!r}")

    def interrupt(self, args, sig, fraction, final_size, preexec=None):
        """Runs corvane with `args`, stopped by the shim once it has written
        `fraction` of `final_size` bytes (at least one), and sends `sig` if
        its temporary file is then still incomplete. Returns (interrupted,
        status, unnamed)."""
        env = dict(self.env or os.environ, LD_PRELOAD=self.shim,
                   CORVANE_SHIM_STOP_AT=str(max(1, int(fraction * final_size))))
        # A sanitizer build takes a preloaded library after its run-time.
        env["ASAN_OPTIONS"] = ":".join(filter(None, [env.get("ASAN_OPTIONS"), "verify_asan_link_order=0"]))
        process = subprocess.Popen(self.prefix + [self.exe] + args, cwd=self.work, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, env=env, preexec_fn=preexec)
        interrupted = unnamed = False
        # Waits for the stop, or the end, without taking the end's status
        # from Popen (WNOWAIT).
        state = os.waitid(os.P_PID, process.pid, os.WSTOPPED | os.WEXITED | os.WNOWAIT)
        if state.si_code == os.CLD_STOPPED:
            fd, unnamed_now = temporary_of(process.pid, self.work)
            size = size_of(fd) if fd else None
            if size is not None and size < final_size:
                interrupted, unnamed = True, unnamed_now
                os.kill(process.pid, sig)
            os.kill(process.pid, signal.SIGCONT)
        _, err = process.communicate(timeout=DEADLINE)
        if interrupted and err:
            print(f"note: {args}: {err!r}")
        return interrupted, process.returncode, unnamed

    def case(self, what, prepare, args, target, sig, fraction, final_size, before, after, preexec=None):
        """Interrupts one run; `target` must then hold `before` (a digest, or
        None for no file), or `after` where the run ended before the signal."""
        for attempt in range(5):
            prepare()
            interrupted, status, unnamed = self.interrupt(args, sig, fraction, final_size, preexec)
            if interrupted:
                break
            print(f"note: {what}: the run ended before it could be interrupted (attempt {attempt + 1})")
        self.expect(f"{what}: interrupted while writing", interrupted, True)
        state = digest(self.path(target)) if os.path.exists(self.path(target)) else None
        self.expect(f"{what}: {target} as before", state, before if interrupted else after)
        self.expect(f"{what}: ended by the signal", status, -sig if interrupted else 0)
        left = sorted(n for n in os.listdir(self.work) if n.startswith(".corvane-"))
        if sig != signal.SIGKILL or unnamed:
            self.expect(f"{what}: no temporary file left", left, [])
        elif left:
            # A killed run's hidden file: the next run into the folder
            # removes it.
            subprocess.run(self.prefix + [self.exe, "generate", "--start", START, "-o", "next.txt"], cwd=self.work,
                           env=self.env, check=True)
            self.expect(f"{what}: its hidden file removed by the next run",
                        sorted(n for n in os.listdir(self.work) if n.startswith(".corvane-")), [])
        return unnamed


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--shim", required=True, help="the system call shim, to refuse O_TMPFILE")
    options = parser.parse_args()
    t = Test(options)

    generate = ["generate", "--start", START, "--count", str(COUNT)]
    subprocess.run([t.exe] + generate + ["-o", "reference.txt"], cwd=t.work, check=True)
    reference = digest(t.path("reference.txt"))
    final_size = os.path.getsize(t.path("reference.txt"))
    # The bodies of the reference: complete gives the reference back.
    with open(t.path("bodies.txt"), "wb") as out:
        subprocess.run(["sed", r"s/.\r$/\r/", t.path("reference.txt")], stdout=out, check=True)
    bodies = digest(t.path("bodies.txt"))
    old_list = b"35145805000001\r\n" * 1000

    def old():
        with open(t.path("list.txt"), "wb") as f:
            f.write(old_list)

    def fresh():
        if os.path.exists(t.path("new.txt")):
            os.remove(t.path("new.txt"))

    def input_copy():
        shutil.copyfile(t.path("bodies.txt"), t.path("in.txt"))

    old_digest = hashlib.sha1(old_list).hexdigest()
    # corvane with /proc hidden: the exec keeps the process, and its number.
    hidden_proc = ["unshare", "--mount", "--propagation", "private", "sh", "-c",
                   'mount -t tmpfs none /proc && exec "$0" "$@"']
    prefixes = [("", [], None)]
    # (A sanitizer build cannot run there: its run-time reads its options
    # and, at exit, its threads from /proc.)
    if subprocess.run(hidden_proc + [t.exe, "--version"], capture_output=True).returncode == 0:
        prefixes.append(("/proc hidden, ", hidden_proc, None))
    else:
        print("note: corvane cannot run with /proc hidden here: O_TMPFILE is refused by the shim instead")
        prefixes.append(("O_TMPFILE refused, ", [], dict(os.environ, CORVANE_SHIM_FAIL="tmpfile=EOPNOTSUPP")))
    ignore_hangup = lambda: signal.signal(signal.SIGHUP, signal.SIG_IGN)
    for label, prefix, env in prefixes:
        t.prefix, t.env = prefix, env
        unnamed_seen = set()
        # Under nohup, SIGHUP changes nothing: the run completes.
        for fraction in (0, 0.5):
            where = f"{label}SIGHUP ignored, at {fraction:.0%}"
            for attempt in range(5):
                old()
                sent, status, _ = t.interrupt(generate + ["-o", "list.txt"], signal.SIGHUP, fraction, final_size,
                                              ignore_hangup)
                if sent:
                    break
            t.expect(f"{where}: SIGHUP sent while writing", sent, True)
            t.expect(f"{where}: completed", (status, digest(t.path("list.txt"))), (0, reference))
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGKILL):
            for fraction in (0, 0.3, 0.75):
                where = f"{label}{sig.name} at {fraction:.0%}"
                unnamed_seen.add(t.case(f"generate -o over a list, {where}", old, generate + ["-o", "list.txt"],
                                        "list.txt", sig, fraction, final_size, old_digest, reference))
                t.case(f"generate -o to a new name, {where}", fresh, generate + ["-o", "new.txt"], "new.txt",
                       sig, fraction, final_size, None, reference)
                t.case(f"complete in place, {where}", input_copy, ["complete", "in.txt", "-o", "in.txt"], "in.txt",
                       sig, fraction, final_size, bodies, reference)
        print(f"{label or 'as it is'}: temporary files {'unnamed' if unnamed_seen == {True} else 'named'}")

    shutil.rmtree(t.work, ignore_errors=True)
    if t.failures:
        print(f"{t.failures} failure(s)")
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
