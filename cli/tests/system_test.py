#!/usr/bin/python3
"""corvane against what the system refuses: file systems that this machine
cannot mount stood in for by a preloaded shim (shims/system_calls.c), a
memory limit, another user's files, and leftovers of killed runs.

Usage: system_test.py --corvane EXE --shim LIBRARY --work DIR GROUP

GROUP:
  shims      no O_TMPFILE, no fchmod or fchown, a full disk, failing calls
             (each error names the call that failed), the fsync and rename
             order, a thread that cannot start
  memory     "not enough memory" under an address-space limit
  users      a read-only output and a folder that takes no new file, as an
             ordinary user: as nobody when the test runs as root
  owner      a replaced file keeps its owner (needs root)
  leftovers  the hidden file of a killed run is removed by a later run

A group that this machine cannot run says why and exits with 77 (counted
as not run).
"""

import argparse
import errno
import filecmp
import os
import shutil
import signal
import socket
import stat
import subprocess
import sys
import tempfile
import time

from stdnum import luhn

NOT_RUN = 77
START = "35145805000001"


def completed(bodies):
    return b"".join(f"{b}{luhn.calc_check_digit(b)}\r\n".encode() for b in bodies)


class Test:
    def __init__(self, options):
        self.exe = os.path.abspath(options.corvane)
        self.shim = os.path.abspath(options.shim)
        self.work = os.path.abspath(options.work)
        self.failures = 0
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)
        with open(self.exe, "rb") as f:
            self.sanitized = b"__asan_init" in f.read()

    def path(self, name):
        return os.path.join(self.work, name)

    def put(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def get(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def expect(self, what, actual, expected):
        if actual != expected:
            self.failures += 1
            print(f"FAIL {what}\n  expected {repr(expected)[:400]}\n  actual   {repr(actual)[:400]}")

    def run(self, args, fail="", log=None, exe=None, preexec=None, prefix=()):
        """Runs corvane in the work folder with the shim failing `fail`
        ("CALL=ERRNO,..."); returns (status, stdout, stderr)."""
        env = dict(os.environ)
        if fail or log:
            env.update(CORVANE_SHIM_FAIL=fail, LD_PRELOAD=self.shim)
        if log:
            env["CORVANE_SHIM_LOG"] = log
        # The sanitizer's run-time would rather come first; the shim only
        # passes the calls on.
        env["ASAN_OPTIONS"] = "verify_asan_link_order=0:" + env.get("ASAN_OPTIONS", "")
        done = subprocess.run(list(prefix) + [exe or self.exe] + args, cwd=self.work, env=env, capture_output=True,
                              timeout=300, preexec_fn=preexec)
        return done.returncode, done.stdout, done.stderr

    def stopped_after_first_write(self, args):
        """Starts corvane with the shim stopping it (SIGSTOP) right after its
        first write to a file; returns the process, its standard error a
        pipe, once it has stopped (`stopped`) or ended."""
        env = dict(os.environ, LD_PRELOAD=self.shim, CORVANE_SHIM_STOP_AT="1")
        env["ASAN_OPTIONS"] = "verify_asan_link_order=0:" + env.get("ASAN_OPTIONS", "")
        process = subprocess.Popen([self.exe] + args, cwd=self.work, env=env, stderr=subprocess.PIPE)
        state = os.waitid(os.P_PID, process.pid, os.WSTOPPED | os.WEXITED | os.WNOWAIT)
        process.stopped = state.si_code == os.CLD_STOPPED
        return process

    def hidden(self):
        return sorted(n for n in os.listdir(self.work) if n.startswith(".corvane-"))


BODIES = [f"{35145805000001 + i:014d}" for i in range(1000)]
INPUT = "".join(f"{b}\r\n" for b in BODIES).encode()
OUTPUT = completed(BODIES)
OLD = b"old content\r\n"
# O_TMPFILE answered as by file systems without it, and as by kernels
# before it (EISDIR: O_DIRECTORY alone opens the folder).
NO_TMPFILE = ["tmpfile=EOPNOTSUPP", "tmpfile=EISDIR", "tmpfile=EINVAL"]


def group_shims(t):
    # Each case: a new file, a file written over, a file completed in place.
    def cases():
        for name in ("new.txt", "over.txt", "in.txt"):
            t.put("in.txt", INPUT)
            if os.path.exists(t.path("new.txt")):
                os.remove(t.path("new.txt"))
            t.put("over.txt", OLD)
            os.chmod(t.path("over.txt"), 0o640)
            yield name, ["complete", "in.txt", "-o", name]

    def untouched(name):
        return {"new.txt": None, "over.txt": OLD, "in.txt": INPUT}[name]

    def state(name):
        return t.get(name) if os.path.exists(t.path(name)) else None

    # No O_TMPFILE: the named hidden file takes its place.
    for fail in NO_TMPFILE + ["tmpfile=EOPNOTSUPP,fchmod=ENOSYS,fchown=ENOSYS"]:
        for name, args in cases():
            status, _, err = t.run(args, fail)
            t.expect(f"{fail}: {args}: status, file", (status, err, state(name)), (0, b"", OUTPUT))
            t.expect(f"{fail}: {args}: nothing left", t.hidden(), [])
            if name == "over.txt" and "fchmod" not in fail:
                t.expect(f"{fail}: {args}: mode kept", oct(os.stat(t.path(name)).st_mode & 0o7777), oct(0o640))

    # A file system without Unix permissions: the owner and the mode are
    # kept where they can be, and the file is written all the same.
    for fail in ["fchmod=EPERM", "fchmod=ENOTSUP", "fchmod=ENOSYS", "fchown=EPERM", "fchown=ENOSYS",
                 "fchmod=EPERM,fchown=EPERM", "fchmod=EINVAL,fchown=EOPNOTSUPP"]:
        for name, args in cases():
            status, _, err = t.run(args, fail)
            t.expect(f"{fail}: {args}: status, file", (status, err, state(name)), (0, b"", OUTPUT))

    # A failing call: exit 2, the message gives that call's own reason, the
    # path keeps what it held, nothing is left. (call, errno, a part of the
    # message that names the step, whether it shows writing a new file)
    calls = [("fchmod=EIO", errno.EIO, b"permission bits", False),
             ("fchown=EIO", errno.EIO, b"owner", False),
             ("fsync=EIO", errno.EIO, b"", False),
             ("rename=EXDEV", errno.EXDEV, b"", True),
             ("linkat=EMLINK", errno.EMLINK, b"", True),
             ("tmpfile=EOPNOTSUPP,rename=EROFS", errno.EROFS, b"", True),
             ("write=ENOSPC@100000", errno.ENOSPC, b"", True),
             ("tmpfile=EISDIR,write=ENOSPC@100000", errno.ENOSPC, b"", True),
             ("tmpfile=EINVAL,write=ENOSPC@0", errno.ENOSPC, b"", True)]
    big = "".join(f"{35145805000001 + i:014d}\r\n" for i in range(30000)).encode()
    for fail, code, step, new_too in calls:
        for name, args in cases():
            if name == "new.txt" and not new_too:
                continue  # a new file has no owner or mode to keep and is not flushed
            t.put("in.txt", big)
            before = untouched(name) if name != "in.txt" else big
            status, out, err = t.run(args, fail)
            reason = os.strerror(code).encode()
            t.expect(f"{fail}: {args}: status", status, 2)
            t.expect(f"{fail}: {args}: message {err!r}", err.startswith(f"corvane: {name}: ".encode()) and
                     err.endswith(reason + b"\n") and step in err and err.count(b"\n") == 1, True)
            t.expect(f"{fail}: {args}: {name} as before", state(name), before)
            t.expect(f"{fail}: {args}: nothing left", t.hidden(), [])

    # The new content reaches the disk before it takes the old one's place,
    # and the rename reaches it too: fsync of the file, then rename (after
    # the link of an unnamed file), then fsync of the folder.
    folder = os.path.realpath(t.work)
    for fail in ["", "tmpfile=EOPNOTSUPP"]:
        log = t.path("../calls.log")
        for name, args in cases():
            if name == "new.txt":
                continue
            if os.path.exists(log):
                os.remove(log)
            status, _, err = t.run(args, fail, log=log)
            t.expect(f"fsync order {fail!r} {args}: status", (status, err), (0, b""))
            calls = [" ".join(line.split()[:2]) if line.startswith("fsync") else line.split()[0]
                     for line in open(log).read().splitlines()]
            want = (["linkat"] if not fail else []) + ["rename"]
            want = ["fsync file"] + want + ["fsync folder"]
            t.expect(f"fsync order {fail!r} {args}: calls", calls, want)
            t.expect(f"fsync order {fail!r} {args}: the folder flushed is the file's",
                     f"fsync folder {folder}\n" in open(log).read(), True)

    # An input that another program cuts short while complete reads it: the
    # run stops with an error naming it, and no output is put in place. The
    # shim stops the run after its first write; the input is cut then.
    t.put("in.txt", "".join(f"{35145805000001 + i:014d}\r\n" for i in range(1_000_000)).encode())
    process = t.stopped_after_first_write(["complete", "in.txt", "-o", "new.txt"])
    t.expect("cut input: stopped after its first write", process.stopped, True)
    os.truncate(t.path("in.txt"), 0)
    os.kill(process.pid, signal.SIGCONT)
    _, err = process.communicate(timeout=300)
    t.expect("cut input: status, message", (process.returncode, err),
             (2, b"corvane: in.txt: the file became shorter while it was read\n"))
    t.expect("cut input: no new file", os.path.exists(t.path("new.txt")), False)
    t.expect("cut input: nothing left", t.hidden(), [])

    # The new file's space is asked for at once, as much as the first chunk
    # promises for the whole (where the file system sets space aside ahead,
    # as fallocate(1) tells, and the guess takes at most half the free
    # space), and what was not filled is given back.
    t.put("probe", b"")
    can = subprocess.run(["fallocate", "--keep-size", "--length", "1MiB", "probe"], cwd=t.work,
                         stderr=subprocess.DEVNULL).returncode == 0
    os.remove(t.path("probe"))
    t.put("in.txt", "".join(f"{35145805000001 + i:014d}\r\n" for i in range(1_000_000)).encode())
    for args in (["complete", "in.txt", "-o", "new.txt"], ["complete", "in.txt", "--eol", "lf", "-o", "new.txt"],
                 ["generate", "--start", START, "--count", "1000000", "-o", "new.txt"]):
        whole = len(t.run(args[:-2])[1])
        process = t.stopped_after_first_write(args)
        t.expect(f"space at once: {args}: stopped after its first write", process.stopped, True)
        taken = []
        for fd in os.listdir(f"/proc/{process.pid}/fd"):
            target = os.readlink(f"/proc/{process.pid}/fd/{fd}")
            if target.startswith(t.work + "/#") or target.startswith(t.work + "/.corvane-"):
                taken.append(os.stat(f"/proc/{process.pid}/fd/{fd}").st_blocks * 512)
        os.kill(process.pid, signal.SIGCONT)
        _, err = process.communicate(timeout=300)
        t.expect(f"space at once: {args}: status, message", (process.returncode, err), (0, b""))
        free = os.statvfs(t.work).f_bavail * os.statvfs(t.work).f_frsize
        low, high = (whole, whole + (1 << 20)) if can and whole < free // 2 else (0, 2 << 20)
        t.expect(f"space at once: {args}: taken while written, between {low} and {high}",
                 [n if low <= n < high else f"{n} out of bounds" for n in taken], taken[:1] or ["one file"])
        t.expect(f"space at once: {args}: the file", os.stat(t.path("new.txt")).st_blocks * 512 < whole + (1 << 16), True)
        os.remove(t.path("new.txt"))

    # A thread that cannot start (EAGAIN: no room for its stack under a
    # memory limit) is a lack of memory. complete starts its writer thread
    # only where it may run on more than one processor; on one it writes
    # without, and the missing thread changes nothing.
    t.put("many.txt", completed(f"{35145805000001 + i % 70000:014d}" for i in range(140000)))
    one_processor = len(os.sched_getaffinity(0)) == 1
    for args in (["check", "--duplicates", "many.txt"], ["complete", "many.txt", "-o", "new.txt"]):
        status, out, err = t.run(args, "pthread_create=EAGAIN")
        if one_processor and args[0] == "complete":
            t.expect(f"no thread, one processor: {args}", (status, err), (0, b""))
            t.expect("no thread, one processor: the file", t.get("new.txt"), t.run(["complete", "many.txt"])[1])
        else:
            t.expect(f"no thread: {args}", (status, err), (2, b"corvane: not enough memory\n"))
    t.expect("no thread: nothing left", t.hidden(), [])


def group_memory(t):
    if t.sanitized:
        print("not run: the sanitizer reserves more address space than the limit")
        return NOT_RUN
    import resource
    # Far more identifiers than 32 MiB of address space can compare. The
    # threads get small stacks (glibc sizes them by the stack limit), so
    # that the identifiers, not a thread, find the memory missing.
    subprocess.run([t.exe, "generate", "--start", START, "--count", "4000000", "-o", "many.txt"], cwd=t.work, check=True)

    def limit():
        resource.setrlimit(resource.RLIMIT_STACK, (1 << 20, 1 << 20))
        resource.setrlimit(resource.RLIMIT_AS, (32 << 20, 32 << 20))
    for args in (["check", "--duplicates", "many.txt"], ["check", "--duplicates", "many.txt", "many.txt"]):
        status, out, err = t.run(args, preexec=limit)
        t.expect(f"{args} under a memory limit", (status, err), (2, b"corvane: not enough memory\n"))
    # generate and complete hold a few chunks, whatever the length of the
    # list: 68 MB of output are written within the same 32 MiB.
    with open(t.path("many.txt"), "rb") as f, open(t.path("bodies.txt"), "wb") as out:
        out.writelines(line[:14] + line[15:] for line in f)
    for args in (["generate", "--start", START, "--count", "4000000", "-o", "limited.txt"],
                 ["complete", "bodies.txt", "-o", "limited.txt"]):
        status, out, err = t.run(args, preexec=limit)
        t.expect(f"{args} under a memory limit", (status, err), (0, b""))
        t.expect(f"{args} under a memory limit: its output",
                 filecmp.cmp(t.path("limited.txt"), t.path("many.txt"), shallow=False), True)


class OrdinaryUser:
    """Runs corvane as an ordinary user: as nobody, from a folder of its own
    under /tmp that nobody may enter, when the test runs as root; else as
    the user running."""

    def __init__(self, t):
        self.t = t
        self.root = os.geteuid() == 0
        self.home = None
        self.exe = t.exe
        self.prefix = []
        if self.root:
            self.home = tempfile.mkdtemp(prefix="corvane-user-")
            os.chmod(self.home, 0o755)
            self.exe = os.path.join(self.home, "corvane")
            shutil.copy(t.exe, self.exe)
            self.prefix = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"]
            t.work = os.path.join(self.home, "work")
            os.makedirs(t.work)
            self.give(t.work)

    def give(self, path):
        if self.root:
            shutil.chown(path, "nobody", "nogroup")

    def run(self, args):
        return self.t.run(args, exe=self.exe, prefix=self.prefix)

    def close(self):
        if self.home:
            shutil.rmtree(self.home, ignore_errors=True)


def group_users(t):
    user = OrdinaryUser(t)
    try:
        status, out, _ = user.run(["--version"])
        t.expect("the ordinary user runs corvane", status, 0)
        if user.root:
            me = subprocess.run(user.prefix + ["id", "-u"], capture_output=True).stdout
            t.expect("runs as nobody", me.strip(), str(pwd_uid("nobody")).encode())

        # A read-only output is refused, however it is written.
        t.put("in.txt", INPUT)
        t.put("read-only.txt", OLD)
        user.give(t.path("in.txt"))
        user.give(t.path("read-only.txt"))
        os.chmod(t.path("read-only.txt"), 0o444)
        for args in (["complete", "in.txt", "-o", "read-only.txt"], ["complete", "read-only.txt", "-o", "read-only.txt"],
                     ["generate", "--start", START, "-o", "read-only.txt"]):
            status, out, err = user.run(args)
            t.expect(f"read-only {args}: status, message", (status, err),
                     (2, b"corvane: read-only.txt: Permission denied\n"))
            t.expect(f"read-only {args}: file as before", t.get("read-only.txt"), OLD)
        t.expect("read-only: nothing left", t.hidden(), [])

        # A folder that takes no new file, holding files the user may write:
        # in place, complete refuses (the input must not be cut short while
        # it is read); another output is written directly.
        closed = t.path("closed")
        os.makedirs(closed)
        for name, data in (("in.txt", INPUT), ("out.txt", OLD)):
            with open(os.path.join(closed, name), "wb") as f:
                f.write(data)
            user.give(os.path.join(closed, name))
        if not user.root:
            os.chmod(closed, 0o555)
        status, out, err = user.run(["complete", "closed/in.txt", "-o", "closed/in.txt"])
        t.expect("no new file, in place: status, message", (status, err),
                 (2, b"corvane: closed/in.txt: cannot create a temporary file beside it: Permission denied\n"))
        with open(os.path.join(closed, "in.txt"), "rb") as f:
            t.expect("no new file, in place: input as before", f.read(), INPUT)
        status, out, err = user.run(["complete", "closed/in.txt", "-o", "closed/out.txt"])
        t.expect("no new file, other output: status", (status, err), (0, b""))
        with open(os.path.join(closed, "out.txt"), "rb") as f:
            t.expect("no new file, other output: written directly", f.read(), OUTPUT)
        t.expect("no new file: nothing else there", sorted(os.listdir(closed)), ["in.txt", "out.txt"])
        os.chmod(closed, 0o755)
    finally:
        user.close()


def pwd_uid(name):
    import pwd
    return pwd.getpwnam(name).pw_uid


def group_owner(t):
    if os.geteuid() != 0:
        print("not run: only root may make a file that another user owns")
        return NOT_RUN
    import pwd
    nobody = pwd.getpwnam("nobody")
    for name, args in (("in.txt", ["complete", "in.txt", "-o", "in.txt"]),
                       ("out.txt", ["complete", "in.txt", "-o", "out.txt"]),
                       ("out.txt", ["generate", "--start", START, "-o", "out.txt"])):
        for fail in ["", "tmpfile=EOPNOTSUPP"]:
            t.put("in.txt", INPUT)
            t.put("out.txt", OLD)
            os.chown(t.path(name), nobody.pw_uid, nobody.pw_gid)
            os.chmod(t.path(name), 0o600)
            status, _, err = t.run(args, fail)
            st = os.stat(t.path(name))
            t.expect(f"{args} {fail!r}: status", (status, err), (0, b""))
            # The user who owned the file (and alone may read it) still does.
            t.expect(f"{args} {fail!r}: owner, mode", (st.st_uid, st.st_gid, oct(st.st_mode & 0o7777)),
                     (nobody.pw_uid, nobody.pw_gid, oct(0o600)))


def dead_pid():
    """The number of a process that has ended."""
    process = subprocess.Popen(["true"])
    process.wait()
    return process.pid


def group_leftovers(t):
    host = socket.gethostname()
    pid = dead_pid()
    # A process that runs, and that a signal would end.
    live = subprocess.Popen(["sleep", "600"], preexec_fn=lambda: signal.signal(signal.SIGHUP, signal.SIG_DFL))
    alive = live.pid
    # (name, whether a later run removes it)
    names = [(f".corvane-{pid:x}-1a2b3c4d-1-{host}", True),
             (f".corvane-{pid:x}-0-ff-{host}", True),
             (f".corvane-{alive:x}-1a2b3c4d-1-{host}", False),      # its process runs
             (f".corvane-{pid:x}-1a2b3c4d-1-{host}x", False),       # another host
             (f".corvane-{pid:x}-1a2b3c4d-1-other-{host}", False),
             (f".corvane-{pid:x}-1a2b3c4d-1", False),               # no host
             (f".corvane-{pid:x}-1a2b3c4d-{host}", False),
             (f".corvane-{pid:x}-1A2B3C4D-1-{host}", False),        # not the form it is written in
             (f".corvane-0-1a2b3c4d-1-{host}", False),
             (f".corvane--1a2b3c4d-1-{host}", False),
             (f".corvane-1{pid:x}00000000-1-1-{host}", False),
             (f"x.corvane-{pid:x}-1a2b3c4d-1-{host}", False),
             (f"corvane-{pid:x}-1a2b3c4d-1-{host}", False)]
    for name, _ in names:
        t.put(name, b"x")
    os.makedirs(t.path(f".corvane-{pid:x}-1a2b3c4d-2-{host}"))  # a folder
    os.symlink("keep.txt", t.path(f".corvane-{pid:x}-1a2b3c4d-3-{host}"))  # a link
    t.put("keep.txt", b"keep")
    kept = sorted([n for n, removed in names if not removed] +
                  [f".corvane-{pid:x}-1a2b3c4d-2-{host}", f".corvane-{pid:x}-1a2b3c4d-3-{host}", "keep.txt"])
    if os.geteuid() == 0:
        other = f".corvane-{pid:x}-1a2b3c4d-4-{host}"  # another user's
        t.put(other, b"x")
        shutil.chown(t.path(other), "nobody", "nogroup")
        kept = sorted(kept + [other])
    os.makedirs(t.path("elsewhere"))
    t.put(f"elsewhere/.corvane-{pid:x}-1a2b3c4d-1-{host}", b"x")
    status, _, err = t.run(["generate", "--start", START, "-o", "out.txt"])
    t.expect("a later run: status", (status, err), (0, b""))
    t.expect("a later run removes what a dead run of this host left, only that",
             sorted(n for n in os.listdir(t.work) if n not in ("out.txt", "elsewhere")), kept)
    t.expect("the running process is asked nothing", live.poll(), None)
    live.kill()
    live.wait()
    t.expect("only in the output's folder", os.listdir(t.path("elsewhere")), [f".corvane-{pid:x}-1a2b3c4d-1-{host}"])
    for name in os.listdir(t.work):
        if name.startswith(".corvane"):
            (shutil.rmtree if os.path.isdir(t.path(name)) and not os.path.islink(t.path(name)) else os.remove)(t.path(name))

    # A run killed outright where O_TMPFILE is missing leaves its hidden
    # file; the next run into the folder removes it.
    t.put("in.txt", b"".join(b"%014d\r\n" % i for i in range(3_000_000)))
    env = dict(os.environ, LD_PRELOAD=t.shim, CORVANE_SHIM_FAIL="tmpfile=EOPNOTSUPP",
               ASAN_OPTIONS="verify_asan_link_order=0")
    process = subprocess.Popen([t.exe, "complete", "in.txt", "-o", "in.txt"], cwd=t.work, env=env)
    deadline = time.monotonic() + 120
    while not t.hidden() and process.poll() is None and time.monotonic() < deadline:
        time.sleep(0.001)
    # Stopped first, so that the file seen is the one the kill leaves: the run
    # may otherwise put it in place between the look and the kill.
    seen = []
    if process.poll() is None:
        os.kill(process.pid, signal.SIGSTOP)
        seen = t.hidden()
        process.send_signal(signal.SIGKILL)
    process.wait()
    left = t.hidden()
    if process.returncode != -signal.SIGKILL or not seen:
        print("note: the run ended before it could be killed while it wrote")
    else:
        t.expect("killed outright: its hidden file is left", len(left), 1)
    status, _, err = t.run(["complete", "in.txt", "-o", "out.txt"])
    t.expect("the next run", (status, err), (0, b""))
    t.expect("the next run removed the leftover", t.hidden(), [])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--shim", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("group", choices=["shims", "memory", "users", "owner", "leftovers"])
    options = parser.parse_args()
    t = Test(options)
    work = t.work
    result = globals()["group_" + options.group](t)
    shutil.rmtree(work, ignore_errors=True)
    if result == NOT_RUN:
        return NOT_RUN
    if t.failures:
        print(f"{t.failures} failure(s)")
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
