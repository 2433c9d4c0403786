#!/usr/bin/python3
"""Runs the corvane executable as a user would and compares its bytes.

Usage: cli_test.py --corvane EXE [--emulator WRAPPER] --fixtures DIR --work DIR GROUP

GROUP is one of generate, complete, line_rule, zero_bytes, check, duplicates, errors,
files, status, streams, stdnum, info, info_oracle. Under a Windows
build the executable runs through WRAPPER (Wine); arguments are then passed
as UTF-8, which Wine turns into the ANSI code page (GBK) that the program
sees, while natively they are passed as GBK bytes directly.
"""

import argparse
import codecs
import json
import os
import random
import re
import resource
import select
import shutil
import subprocess
import sys
import time

from stdnum import imei, luhn, meid

HEX = "0123456789ABCDEF"
# The largest file that a run appending to its own input may make.
APPEND_LIMIT = 64 << 20


def check_char(body, meid=False):
    return luhn.calc_check_digit(body.upper(), alphabet=HEX) if meid else luhn.calc_check_digit(body)


class Runner:
    def __init__(self, options):
        self.exe = os.path.abspath(options.corvane)
        self.emulator = options.emulator
        self.fixtures = os.path.abspath(options.fixtures)
        self.work = os.path.abspath(options.work)
        self.failures = 0
        self.small_disk = options.small_disk
        shutil.rmtree(self.work, ignore_errors=True)
        os.makedirs(self.work)

    def run(self, args, stdin=b"", append_to=None, stdout_to=None):
        """Runs the program; `stdin` is bytes, a file name or an open file
        descriptor, `append_to` names a file that standard output appends to
        instead of a pipe, and `stdout_to` a file that it is written to."""
        command = self.command(args)
        for attempt in range(3):
            if append_to is not None:
                # A program that read back what it appends would grow the
                # file without end: a size limit stops it.
                limit = lambda: resource.setrlimit(resource.RLIMIT_FSIZE, (APPEND_LIMIT, APPEND_LIMIT))
                with open(self.path(append_to), "ab") as sink:
                    done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=sink, stderr=subprocess.PIPE,
                                          cwd=self.work, timeout=120, preexec_fn=limit)
                done.stdout = b""
            elif stdout_to is not None:
                with open(stdout_to, "wb") as sink:
                    done = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=sink, stderr=subprocess.PIPE,
                                          cwd=self.work, timeout=120)
                done.stdout = b""
            elif isinstance(stdin, int):
                done = subprocess.run(command, stdin=stdin, capture_output=True, cwd=self.work, timeout=120)
            elif isinstance(stdin, str):
                with open(self.path(stdin), "rb") as source:
                    done = subprocess.run(command, stdin=source, capture_output=True, cwd=self.work, timeout=120)
            else:
                done = subprocess.run(command, input=stdin, capture_output=True, cwd=self.work, timeout=120)
            # Under a loaded machine Wine's loader now and then fails to
            # start the program at all and falls back to ShellExecuteEx,
            # which reports on standard output, or ends with status 1 and
            # says nothing. The program never ran, so it is started again.
            # (corvane itself never ends with status 1 in silence: a
            # failure is explained on standard error, and check's findings
            # are on standard output, which is captured here.)
            captured = append_to is None and stdout_to is None
            silent = captured and done.returncode == 1 and not done.stdout and not done.stderr
            if not (self.emulator and (b"ShellExecuteEx" in done.stdout + done.stderr or silent)):
                break
            print(f"note: Wine did not start the program (attempt {attempt + 1}): {done.stdout + done.stderr!r}")
        return done.returncode, done.stdout, done.stderr

    def command(self, args):
        encoding = "utf-8" if self.emulator else "gbk"
        return ([self.emulator] if self.emulator else []) + [self.exe] + [a.encode(encoding) for a in args]

    def path(self, name):
        return os.path.join(self.work, name)

    def fixture(self, name):
        with open(os.path.join(self.fixtures, name), "rb") as f:
            return f.read()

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

    def expect_run(self, what, args, stdout, status=0, stdin=b""):
        code, out, err = self.run(args, stdin)
        self.expect(f"{what}: exit status (stderr {err!r})", code, status)
        if stdout is not None:
            self.expect(f"{what}: standard output", out, stdout)
        return out, err


def group_generate(r):
    start = ["--start", "35145805000001"]
    examples = [
        ("copies2_columns3_count5.txt", start + ["--copies", "2", "--columns", "3", "--count", "5"]),
        ("step-1_columns4_count4.txt", start + ["--step=-1", "--columns=4", "--count=4"]),
        ("step-1_columns4_count4.txt", start + ["--down", "--columns", "4", "--count", "4"]),
        ("step-1_columns4_count4.txt", start + ["--step", "-1", "--down", "--down", "--step=1", "--columns", "4", "--count", "4"]),
        ("meid_a0000000002329_columns2_count3.txt", ["--start=A0000000002329", "--meid", "--columns", "2", "--count", "3"]),
        ("columns5_count1.txt", start + ["--columns", "5"]),
        ("copies3_columns2_count2.txt", start + ["--copies", "3", "--columns", "2", "--count", "2"]),
        ("count0.txt", start + ["--columns", "5", "--count", "0"]),
        ("count0.txt", start + ["--count=-3"]),
        ("defaults.txt", start),
        ("defaults.txt", start + ["--copies=0", "--columns=-2"]),
        ("start123_columns3_count3.txt", ["--start", "123", "--columns", "3", "--count", "3"]),
    ]
    for name, args in examples:
        r.expect_run(f"generate {args}", ["generate"] + args, r.fixture("generate/" + name))

    # -o FILE writes the same bytes and nothing to standard output; -o - is
    # standard output; an existing file is emptied first.
    expected = r.fixture("generate/copies2_columns3_count5.txt")
    args = start + ["--copies", "2", "--columns", "3", "--count", "5"]
    r.put("list.txt", b"x" * 500)
    r.expect_run("generate -o FILE", ["generate"] + args + ["-o", "list.txt"], b"")
    r.expect("generate -o FILE: file", r.get("list.txt"), expected)
    r.expect_run("generate -o -", ["generate"] + args + ["-o", "-"], expected)
    r.expect_run("generate -o FILE over a longer file", ["generate"] + start + ["--count=0", "-olist.txt"], b"")
    r.expect("generate count 0 empties the file", r.get("list.txt"), b"")

    # A file name in the ANSI code page (GBK).
    name = "号码表.txt"
    r.expect_run("GBK file name", ["generate"] + args + ["-o", name], b"")
    on_disk = os.path.join(r.work.encode(), name.encode("utf-8" if r.emulator else "gbk"))
    with open(on_disk, "rb") as f:
        r.expect("GBK file name: file", f.read(), expected)

    # The start body is taken byte for byte: empty, with spaces, GBK, a star.
    r.expect_run("empty start", ["generate", "--start=", "--columns=3", "--count=3"], b" 1 2\r\n")
    r.expect_run("start with a space", ["generate", "--start", "35 45805000001"], b"35 458050000013\r\n")
    gbk = "一二三四五六七"
    r.expect_run("GBK start", ["generate", "--start", gbk, "--count", "2"], (gbk.encode("gbk") + b"0\r\n") * 2)
    # In radix 16 the trail byte "a" of the double-byte character 81 61 keeps
    # its case and counts 97 - 55. The check character counts its two bytes
    # on their own: 81 as 0, as a "0" would, and "a" as "A".
    double_byte = b"A0000000\x81a1234"
    advanced = double_byte + check_char("A00000000A1234", True).encode() + b"\r\n"
    advanced += f"9FFFFFF53A1235{check_char('9FFFFFF53A1235', True)}\r\n".encode()
    r.expect_run("MEID start with a double-byte character", ["generate", "--meid", "--start", double_byte.decode("gbk"),
                                                              "--count", "2"], advanced)
    r.put("a.txt", b"")
    r.expect_run("no wildcard expansion", ["generate", "--start", "*.txt"], b"*.txt\r\n")

    # At the edge of the identifier space, and for a start body outside its
    # alphabet, the output stays as the window writes it, and standard error
    # warns once, naming the first entry concerned. (arguments, output,
    # warning or None)
    for args, output, warning in [
        (["--start", "99999999999998", "--count", "3"], b"999999999999986\r\n999999999999994\r\n1000000000000009\r\n",
         "corvane: warning: entry 3 and those after it have bodies of more than 14 digits (100000000000000 first)"),
        (["--start", "99999999999998", "--count", "2"], b"999999999999986\r\n999999999999994\r\n", None),
        (["--meid", "--start", "FFFFFFFFFFFFFE", "--count", "3"], b"FFFFFFFFFFFFFE0\r\nFFFFFFFFFFFFFFE\r\n000000000000000\r\n",
         "corvane: warning: entry 3 and those after it run past FFFFFFFFFFFFFF"),
        (["--meid", "--start", "FFFFFFFFFFFFFE", "--count", "2"], b"FFFFFFFFFFFFFE0\r\nFFFFFFFFFFFFFFE\r\n", None),
        (["--start", "00000000000001", "--down", "--count", "3"], b"000000000000018\r\n000000000000000\r\n-1\r\n",
         "corvane: warning: entry 3 and those after it would be below 0"),
        (["--start", "3514580500000X", "--count", "2"], b"3514580500000X4\r\n3514580500000X4\r\n",
         "corvane: warning: --start: 'X' at position 14 is no IMEI digit (0-9)"),
        (["--meid", "--start", "A0000000002329", "--count", "2"], b"A00000000023299\r\nA000000000232A7\r\n", None),
    ]:
        _, err = r.expect_run(f"edge {args}", ["generate"] + args, output)
        lines = err.decode("gbk", "replace").splitlines()
        r.expect(f"edge {args}: warning {lines}", (len(lines), lines[0].startswith(warning) if lines else None),
                 (1, True) if warning else (0, None))

    # Steps: --down negates a negative step too; the smallest step is its own negation.
    up5 = "".join(f"{b}{check_char(b)}\r\n" for b in (f"{35145805000001 + 5 * i:014d}" for i in range(3)))
    r.expect_run("--step -5 --down counts up", ["generate"] + start + ["--step", "-5", "--down", "--count", "3"], up5.encode())
    low = f"{35145805000001 - 2**31:014d}"
    smallest = f"35145805000001{check_char('35145805000001')}\r\n{low}{check_char(low)}\r\n".encode()
    for extra in (["--step=-2147483648"], ["--step=-2147483648", "--down"]):
        r.expect_run(f"smallest step {extra}", ["generate"] + start + extra + ["--count=2"], smallest)

    # A run long enough for many chunks, against an independent computation.
    count, copies, columns, step = 200003, 3, 7, 9
    entries = []
    for i in range(count):
        body = f"{35145805000001 + step * (i // copies):014d}"
        entries.append(body + check_char(body))
    lines = [entries[i:i + columns] for i in range(0, count, columns)]
    text = "".join(" ".join(line) + (" " if len(line) < columns else "") + "\r\n" for line in lines)
    r.expect_run("long run", ["generate"] + start + [f"--count={count}", f"--copies={copies}",
                                                      f"--columns={columns}", f"--step={step}", "-o", "long.txt"], b"")
    r.expect("long run: file", r.get("long.txt"), text.encode())


COMPLETE_FIXTURES = ["two_lines", "no_final_crlf", "empty", "crlf_alone", "empty_middle_line", "two_final_crlf",
                     "tab", "fullwidth_space", "spaced_digits", "thirteen_digits", "lf_only", "meid_case"]


def group_complete(r):
    for name in COMPLETE_FIXTURES:
        mode = ["--meid"] if name.startswith("meid") else []
        content = r.fixture(f"complete/{name}.in.txt")
        expected = r.fixture(f"complete/{name}.out.txt")
        r.put("in.txt", content)
        r.put("out.txt", b"old content that is longer than any output here" * 2)
        r.expect_run(f"complete {name}", ["complete"] + mode + ["in.txt", "-o", "out.txt"], b"")
        r.expect(f"complete {name}: file", r.get("out.txt"), expected)
        r.expect(f"complete {name}: input untouched", r.get("in.txt"), content)
        r.expect_run(f"complete {name} from standard input", ["complete"] + mode, expected, stdin=content)

    content = r.fixture("complete/two_lines.in.txt")
    expected = r.fixture("complete/two_lines.out.txt")
    r.expect_run("complete - -o -", ["complete", "-", "-o", "-"], expected, stdin=content)
    r.put("in.txt", content)
    r.expect_run("complete INPUT to standard output", ["complete", "in.txt"], expected)

    # The output may be the input itself, however it is named.
    for output, args in [("same.txt", ["same.txt", "-o", "same.txt"]),
                         ("same.txt", ["-o", "./same.txt", "same.txt"]),
                         ("same.txt", ["-o", "same.txt"])]:
        r.put("same.txt", content)
        before = os.stat(r.path("same.txt")).st_ino
        stdin = "same.txt" if len(args) == 2 else b""
        r.expect_run(f"complete in place {args}", ["complete"] + args, b"", stdin=stdin)
        r.expect(f"complete in place {args}: file", r.get(output), expected)
        # The completed file was written beside the input and renamed over
        # it, so a failed write could not have lost the input.
        r.expect(f"complete in place {args}: replaced, not rewritten", os.stat(r.path("same.txt")).st_ino != before, True)
    # Standard output appending to the input file: the input is read whole
    # before anything is written, so the program never reads back its own
    # output. The input is larger than the pieces in which it is read.
    r.put("grow.txt", b"".join(b"%014d\r\n" % i for i in range(200000)))
    r.put("copy.txt", r.get("grow.txt"))
    _, completed, _ = r.run(["complete", "copy.txt"])
    status, _, err = r.run(["complete", "grow.txt"], append_to="grow.txt")
    r.expect("complete INPUT >> INPUT: exit status", (status, err), (0, b""))
    r.expect("complete INPUT >> INPUT: file", r.get("grow.txt"), r.get("copy.txt") + completed)
    os.remove(r.path("grow.txt"))
    os.remove(r.path("copy.txt"))

    leftovers = sorted(n for n in os.listdir(r.work) if n not in ("in.txt", "out.txt", "same.txt"))
    r.expect("no temporary file left behind", leftovers, [])

    # Lines longer than the look-ahead of a read (4 KiB) and than a piece
    # (256 KiB), starting just before, at and just after where a piece or a
    # read of 1 MiB ends, with lines after them: every line is completed.
    short = [f"{35145805000001 + i:014d}" for i in range(70000)]
    done = {b: f"{b}{check_char(b)}" for b in short}
    # (Even lengths: the window's check character of an odd number of
    # digits is not python-stdnum's Luhn digit.)
    for length in (4098, 70000, 300000, (1 << 20) + 4):
        long_line = "".join(str((i * 7) % 10) for i in range(length))
        done[long_line] = long_line + check_char(long_line)
        done[long_line[:20]] = long_line[:20] + check_char(long_line[:20])
        for boundary in (1 << 18, 1 << 20):
            for shift in (-1, 0, 4097):
                # Lines of 16 bytes with their ends, and one of 16 to 31 (spaces
                # after the body) up to the place.
                before = short[:(boundary + shift) // 16 - 1]
                pad = "9" * 14 + " " * (boundary + shift - len(before) * 16 - 16)
                done[pad] = "9" * 14 + check_char("9" * 14)
                lines = before + [pad, long_line] + short[:3] + [long_line[:20]] + short[3:6]
                content = "".join(f"{line}\r\n" for line in lines).encode()
                expected = "".join(f"{done[line]}\r\n" for line in lines).encode()
                r.put("long.txt", content)
                what = f"complete a line of {length} bytes at {boundary} {shift:+}"
                code, _, err = r.run(["complete", "long.txt", "-o", "long-out.txt"])
                r.expect(f"{what}: status", (code, err), (0, b""))
                r.expect(f"{what}: file", r.get("long-out.txt") == expected, True)
                code, out, err = r.run(["complete"], stdin="long.txt")
                r.expect(f"{what}, from standard input", (code, err, out == expected), (0, b"", True))
    os.remove(r.path("long.txt"))
    os.remove(r.path("long-out.txt"))
    # A line of 128 MiB is completed in the memory of any other: its bytes
    # go out as they come, and its check character, a sum from the left,
    # follows them. (Natively, where the peak memory is the program's own.)
    if not r.emulator:
        size = 128 << 20
        line = b" 0123456789\xa1\xa1" * (size // 13) + b"\r\n"
        r.put("long.txt", line)
        del line
        cleaned = b"0123456789" * (size // 13)
        odd, even = cleaned[0::2], cleaned[1::2]
        total = sum(v * odd.count(b"%d" % v) + (2 * v if v < 5 else 2 * v - 9) * even.count(b"%d" % v) for v in range(10))
        expected_end = cleaned[-20:] + b"%d\r\n" % ((10 - total % 10) % 10)
        del cleaned, odd, even
        # The peak resident set (VmHWM) read while the program runs: the
        # rusage of a child would count the memory of this script, which
        # the child starts as a copy of.
        child = subprocess.Popen(r.command(["complete", "long.txt", "-o", "long-out.txt"]), cwd=r.work,
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        peak_kib = 0
        while child.poll() is None:
            try:
                with open(f"/proc/{child.pid}/status") as status:
                    for field in status:
                        if field.startswith("VmHWM:"):
                            peak_kib = max(peak_kib, int(field.split()[1]))
            except OSError:
                pass
            time.sleep(0.02)
        r.expect("complete of a 128 MiB line: exit status", child.returncode, 0)
        peak_mib = peak_kib / 1024
        r.expect(f"complete of a 128 MiB line: peak memory {peak_mib:.1f} MiB below 48 MiB", peak_mib < 48, True)
        with open(r.path("long-out.txt"), "rb") as f:
            f.seek(-len(expected_end), os.SEEK_END)
            r.expect("complete of a 128 MiB line: its end", f.read(), expected_end)
            r.expect("complete of a 128 MiB line: its size", f.tell(), (size // 13) * 10 + 3)
        os.remove(r.path("long.txt"))
        os.remove(r.path("long-out.txt"))

    # The mode decides the check character of the same body.
    r.put("in.txt", b"35145805000001\r\n")
    r.expect_run("complete IMEI", ["complete", "in.txt"], b"351458050000012\r\n")
    r.expect_run("complete MEID", ["complete", "--meid", "in.txt"], b"351458050000018\r\n")


# The tool's line rule: a line ends at LF, a CR right before it belongs to
# the line end, a CR on its own stays in its line. (name, content to
# complete, completed with CR LF ends, content to check, check's report and
# status)
LINE_RULE = [
    ("LF", b"35145805000001\n35145805000002\n", b"351458050000012\r\n351458050000020\r\n",
     b"351458050000012\n351458050000020\n", b"2 lines, 0 bad, 0 too short\n", 0),
    ("CR LF", b"35145805000001\r\n35145805000002\r\n", b"351458050000012\r\n351458050000020\r\n",
     b"351458050000012\r\n351458050000020\r\n", b"2 lines, 0 bad, 0 too short\n", 0),
    ("bare CR", b"1234\r5678\r\n", b"1234\r5678\r\n",
     b"1234\r5678\r\n", b"1 line, 0 bad, 1 too short\n", 0),
    ("CR before CR LF", b"35145805000001\r\r\n", b"35145805000001\r2\r\n",
     b"35145805000001\r\r\n", b"1: expected 2, found \\x0D\n1 line, 1 bad, 0 too short\n", 1),
    ("a mix", b"35145805000001\r\n35145805000002\n\n1234\r\n3514580500000 3\n",
     b"351458050000012\r\n351458050000020\r\n\r\n1234\r\n351458050000038\r\n",
     b"351458050000012\r\n351458050000020\n\n1234\r\n3514580500000 33\n",
     b"5: expected 8, found 3\n5 lines, 1 bad, 2 too short\n", 1),
    ("no final line end", b"35145805000001\n35145805000002", b"351458050000012\r\n351458050000020\r\n",
     b"351458050000012\n351458050000020", b"2 lines, 0 bad, 0 too short\n", 0),
    ("empty file", b"", b"\r\n", b"", b"0 lines, 0 bad, 0 too short\n", 0),
    ("final LF alone", b"\n", b"\r\n", b"\n", b"1 line, 0 bad, 1 too short\n", 0),
    ("UTF-8 byte-order mark", b"\xef\xbb\xbf35145805000001\r\n35145805000002\r\n",
     b"\xef\xbb\xbf351458050000012\r\n351458050000020\r\n",
     b"\xef\xbb\xbf351458050000012\n351458050000020\n", b"2 lines, 0 bad, 0 too short\n", 0),
]


def group_line_rule(r):
    for name, content, completed, _, _, _ in LINE_RULE:
        r.put("in.txt", content)
        r.expect_run(f"complete, {name}", ["complete", "in.txt", "-o", "out.txt"], b"")
        r.expect(f"complete, {name}: file", r.get("out.txt"), completed)
        lf = completed.replace(b"\r\n", b"\n")
        r.expect_run(f"complete --eol lf, {name}", ["complete", "--eol", "lf"], lf, stdin=content)
    for name, _, _, content, report, status in LINE_RULE:
        r.put("in.txt", content)
        r.expect_run(f"check, {name}", ["check", "in.txt"], report, status=status)

    # generate --eol lf: the same entries, LF after each line, also where
    # the chunks in which the file is written end between CR and LF.
    args = ["generate", "--start", "35145805000001", "--columns", "7", "--count", "300001"]
    _, crlf, _ = r.run(args)
    r.expect_run("generate --eol lf", args + ["--eol=lf"], crlf.replace(b"\r\n", b"\n"))

    # Texts in UTF-16 or UTF-32 are refused before anything is written:
    # no output file is made, and an existing one is left as it was.
    text = "35145805000001\r\n35145805000002\r\n"
    for name, content in [("UTF-16 LE", codecs.BOM_UTF16_LE + text.encode("utf-16-le")),
                          ("UTF-16 BE", codecs.BOM_UTF16_BE + text.encode("utf-16-be")),
                          ("UTF-16 LE", text.encode("utf-16-le")),
                          ("UTF-16 BE", text.encode("utf-16-be")),
                          ("UTF-32 LE", codecs.BOM_UTF32_LE + text.encode("utf-32-le")),
                          ("UTF-32 BE", codecs.BOM_UTF32_BE + text.encode("utf-32-be")),
                          ("UTF-32 LE", text.encode("utf-32-le")),
                          ("UTF-32 BE", text.encode("utf-32-be"))]:
        what = f"{name}, {content[:4]!r}"
        # Each command once for UTF-32 without a mark, which is known by the
        # same first line as the others.
        every = name.startswith("UTF-16") or content[:1] != b"3" and content[:3] != b"\0\0\0"
        r.put("in.txt", content)
        if os.path.exists(r.path("new.txt")):
            os.remove(r.path("new.txt"))
        r.put("kept.txt", b"kept\r\n")
        for args, stdin in [(["complete", "in.txt", "-o", "new.txt"], b""), (["complete", "in.txt", "-o", "kept.txt"], b""),
                            (["complete", "-o", "kept.txt"], "in.txt"), (["check", "in.txt"], b""),
                            (["check", "good.txt", "in.txt"], b""), (["info"], "in.txt")]:
            if not every and args[-1] not in ("new.txt", "in.txt"):
                continue
            r.put("good.txt", b"351458050000012\r\n")
            # The files that can be read are still checked.
            out = b"1 line, 0 bad, 0 too short\n" if "good.txt" in args else b""
            _, err = r.expect_run(f"{what}: {args}", args, out, status=2, stdin=stdin)
            message = err.decode("gbk", "replace")
            source = "standard input" if stdin else "in.txt"
            r.expect(f"{what}: {args}: message {message!r}",
                     message.startswith(f"corvane: {source}: ") and name in message and "ANSI or UTF-8" in message, True)
            # Notepad is named on Windows alone; elsewhere iconv is.
            r.expect(f"{what}: {args}: advice for the platform {message!r}",
                     ("Notepad" in message, "iconv" in message), (bool(r.emulator), not r.emulator))
        r.expect(f"{what}: no output file", os.path.exists(r.path("new.txt")), False)
        r.expect(f"{what}: existing output untouched", r.get("kept.txt"), b"kept\r\n")
    # info reads the start of a text as check and complete do.
    out, _ = r.expect_run("info: UTF-8 byte-order mark", ["info", "--json"], None,
                          stdin=b"\xef\xbb\xbf351458050000012\r\n")
    r.expect("info: UTF-8 byte-order mark: no character", json_lines(r, "info BOM", out)[0]["input"], "351458050000012")


def group_zero_bytes(r):
    # A zero byte in a line: a damaged file or another encoding (a text that
    # merely holds zero bytes is no UTF-16). check reports the line as bad;
    # complete stops with the file and line named and puts no output in
    # place. (name, content, line of the first zero byte)
    first = True
    for name, content, line in [
            ("in a body", b"351458050000012\0junk\n", 1),
            ("in the second line", b"35145805000001\r\n3514580\x005000001\r\n35145805000002\r\n", 2),
            ("zero bytes alone", b"\0\0\0\0\r\n35145805000001\r\n", 1),
            ("in a last line without an end", b"35145805000001\n\n1\0", 3),
            ("behind a double-byte lead", b"35145805000001\r\n\xb0\0\r\n", 2),
            ("UTF-32 of one character", "3\n".encode("utf-32-le"), 1),
            ("behind a megabyte of lines", b"35145805000001\r\n" * 100000 + b"3\0\r\n", 100001)]:
        r.put("in.txt", content)
        r.put("kept.txt", b"kept\r\n")
        if os.path.exists(r.path("new.txt")):
            os.remove(r.path("new.txt"))
        message = f"corvane: in.txt:{line}: bad character \\x00".encode()
        # Every output of complete for the first case, one for the others.
        outputs = ([["in.txt", "-o", "new.txt"], ["--eol", "lf", "in.txt", "-o", "in.txt"], ["--meid", "in.txt", "-o", "new.txt"]]
                   if first else [])
        first = False
        for args in [["complete", "in.txt", "-o", "kept.txt"]] + [["complete"] + o for o in outputs]:
            _, err = r.expect_run(f"zero byte {name}: {args}", args, b"", status=2)
            r.expect(f"zero byte {name}: {args}: message {err!r}", err.startswith(message), True)
        r.expect(f"zero byte {name}: no output file", os.path.exists(r.path("new.txt")), False)
        r.expect(f"zero byte {name}: existing output untouched", r.get("kept.txt"), b"kept\r\n")
        r.expect(f"zero byte {name}: input untouched", r.get("in.txt"), content)
        _, err = r.expect_run(f"zero byte {name}: complete from standard input", ["complete", "-o", "new.txt"], b"",
                              status=2, stdin="in.txt")
        r.expect(f"zero byte {name}: standard input named {err!r}",
                 err.startswith(f"corvane: standard input:{line}: bad character".encode()), True)
        out, _ = r.expect_run(f"zero byte {name}: check", ["check", "in.txt"], None, status=1)
        r.expect(f"zero byte {name}: check reports the line {out[-200:]!r}",
                 f"\n{line}: bad character \\x00\n".encode() in b"\n" + out, True)
    r.expect_run("zero byte: check's report", ["check"], b"1: bad character \\x00\n1 line, 0 identifiers, 1 bad, 0 too short\n",
                 status=1, stdin=b"351458050000012\0junk\n")


def group_check(r):
    r.expect_run("check a generated file", ["generate", "--start", "35145805000001", "--count", "1000", "-o", "good.txt"], b"")
    r.expect_run("check good", ["check", "good.txt"], b"1000 lines, 0 bad, 0 too short\n")
    r.expect_run("check --meid lower case", ["check", "--meid"],
                 b"3 lines, 0 bad, 1 too short\n", stdin=b"A00000000023299\r\na00000000023299\r\nA0000000002329\r\n")

    # One corrupted check character in a large file.
    count, bad_line = 300000, 187345
    r.expect_run("large file", ["generate", "--start", "35145805000001", "--count", str(count), "-o", "big.txt"], b"")
    data = bytearray(r.get("big.txt"))
    end = bad_line * 17 - 2  # each line is 15 bytes and CR LF; the check character ends the line
    good = chr(data[end - 1])
    data[end - 1] = ord("7" if good != "7" else "3")
    r.put("big.txt", bytes(data))
    report = f"{bad_line}: expected {good}, found {chr(data[end - 1])}\n{count} lines, 1 bad, 0 too short\n"
    r.expect_run("large file with one bad line", ["check", "big.txt"], report.encode(), status=1)
    r.expect_run("large file on standard input", ["check", "-"], report.encode(), status=1, stdin="big.txt")

    r.expect_run("check the empty input", ["check"], b"0 lines, 0 bad, 0 too short\n")

    # Lines count as wc -l counts them, plus a last line without its end.
    for content in [b"", b"\n", b"\r\n", b"\n\n", b"351458050000012", b"351458050000012\n", b"1234\r\n5678",
                    b"\n351458050000012\r\n\r\n"]:
        lines = content.count(b"\n") + (1 if content and not content.endswith(b"\n") else 0)
        out, _ = r.expect_run(f"line count of {content!r}", ["check"], None, stdin=content)
        r.expect(f"line count of {content!r}: summary {out!r}", out.split(b",")[0],
                 f"{lines} line{'' if lines == 1 else 's'}".encode())

    # As grep does, a file that cannot be read (missing, a folder) is named on
    # standard error, every other file is still checked and reported, and
    # the exit status is 2. (arguments, report, status, names in messages)
    r.put("bad.txt", b"351458050000013\r\n")
    r.put("good2.txt", b"351458050000012\n")
    os.makedirs(r.path("folder"), exist_ok=True)
    bad = b"bad.txt:1: expected 2, found 3\n"
    for args, report, status, named in [
        (["bad.txt", "nope.txt", "bad.txt"], bad + b"1 line, 1 bad, 0 too short\n", 2, ["nope.txt", "bad.txt"]),
        (["nope.txt", "good.txt"], b"1000 lines, 0 bad, 0 too short\n", 2, ["nope.txt"]),
        (["good.txt", "folder", "bad.txt"], bad + b"1001 lines, 1 bad, 0 too short\n", 2, ["folder"]),
        (["--duplicates", "good2.txt", "nope.txt", "bad.txt"],
         bad + b"bad.txt:1: duplicate of good2.txt:1\n2 lines, 1 bad, 0 too short, 1 duplicate\n", 2, ["nope.txt"]),
        (["nope.txt", "folder"], b"", 2, ["nope.txt", "folder"]),
        (["good2.txt", "bad.txt"], bad + b"2 lines, 1 bad, 0 too short\n", 1, []),
    ]:
        code, out, err = r.run(["check"] + args)
        r.expect(f"unreadable files {args}: status, report", (code, out), (status, report))
        r.expect(f"unreadable files {args}: messages {err!r}",
                 [line.split(":")[1].strip() for line in err.decode("gbk", "replace").splitlines()], named)

    # Several identifiers to a line, as generate writes them, are checked
    # one at a time and reported as LINE:COLUMN; --duplicates counts the
    # columns, and copies made on purpose are duplicates. A line that is one
    # identifier written with spaces is read whole. (case, files, arguments,
    # report, status)
    r.expect_run("generate columns", ["generate", "--start", "35145805000001", "--count", "5", "--copies", "2",
                                      "--columns", "3", "-o", "list.txt"], b"")
    r.expect_run("generate MEID columns", ["generate", "--meid", "--start", "A0000000002329", "--count", "3",
                                           "--columns", "2", "-o", "meid.txt"], b"")
    one, two, three = (f"{b}{check_char(b)}" for b in ("35145805000001", "35145805000002", "35145805000003"))
    for case, files, args, report, status in [
        ("a generated list", {}, ["list.txt"], b"2 lines, 5 identifiers, 0 bad, 0 too short\n", 0),
        ("a generated MEID list", {}, ["--meid", "meid.txt"], b"2 lines, 3 identifiers, 0 bad, 0 too short\n", 0),
        ("copies are duplicates", {}, ["--duplicates", "list.txt"],
         b"list.txt:1:2: duplicate of list.txt:1:1\nlist.txt:2:1: duplicate of list.txt:1:3\n"
         b"2 lines, 5 identifiers, 0 bad, 0 too short, 2 duplicates\n", 1),
        ("a bad column", {"cols.txt": f"{one} {two[:-1]}7 {three}\r\n{one}\r\n"}, ["cols.txt"],
         f"1:2: expected {two[-1]}, found 7\n2 lines, 4 identifiers, 1 bad, 0 too short\n".encode(), 1),
        ("columns against whole lines", {"cols.txt": f"{one} {two}\n", "whole.txt": f"{three}\n{two}\n"},
         ["--duplicates", "whole.txt", "cols.txt"],
         b"cols.txt:1:2: duplicate of whole.txt:2\n3 lines, 4 identifiers, 0 bad, 0 too short, 1 duplicate\n", 1),
        ("one identifier with spaces", {"cols.txt": "35145 805000001 2\n351458050 000012 \n"}, ["cols.txt"],
         b"2 lines, 0 bad, 0 too short\n", 0),
        ("a short field makes one identifier", {"cols.txt": f"{one} 12\n"}, ["cols.txt"],
         b"1: expected 8, found 2\n1 line, 1 bad, 0 too short\n", 1),
        ("two spaces make one identifier", {"cols.txt": f"{one}  {two}\n"}, ["cols.txt"],
         b"1 line, 1 bad, 0 too short\n", 1),
    ]:
        for name, content in files.items():
            r.put(name, content.encode())
        out, _ = r.expect_run(f"columns: {case}", ["check"] + args, None, status=status)
        # Read whole, a line of 30 digits is checked by the window's rule
        # for a body of 29: only the place and the summary are compared.
        r.expect(f"columns: {case}: report", out if "two spaces" not in case else out[out.index(b"\n") + 1:], report)

    # A line of more than 256 bytes shows its start with its spaces; other
    # bytes that are not printable ASCII stay escaped.
    r.expect_run("too long with spaces", ["check"], b"1: too long (300 bytes): " + b"1 \\x09" * 21 + b"1...\n"
                 b"1 line, 1 bad, 0 too short\n", status=1, stdin=b"1 \t" * 100 + b"\n")

    # A report larger than the buffer in which it is gathered (1 MiB), in full.
    bodies = [f"{35145805000001 + i:014d}" for i in range(60000)]
    lines, report = [], []
    for i, body in enumerate(bodies):
        wrong = str((int(check_char(body)) + 1 + i % 9) % 10)
        lines.append(body + wrong)
        report.append(f"{i + 1}: expected {check_char(body)}, found {wrong}\n")
    r.put("all-bad.txt", "\r\n".join(lines).encode())
    expected = "".join(report).encode() + f"{len(lines)} lines, {len(lines)} bad, 0 too short\n".encode()
    r.expect("check: a report of more than 1 MiB", len(expected) > 1 << 20, True)
    r.expect_run("check: every line bad", ["check", "all-bad.txt"], expected, status=1)


def group_duplicates(r):
    """check --duplicates: every identifier that stands more than once, with
    the place where it stood first, across files."""
    # IMEI: spaces, a check character that differs (the body decides), a
    # line too short to compare, a bad check character.
    r.put("a.txt", b"351458050000012\r\n35 1458050000012\n351458050000020\r\n1234\r\n1234\r\n351458050000013\r\n")
    r.put("b.txt", b"351458050000038\n351458050000020\n3514580 50000012\n")
    r.put("c.txt", b"351458050000046\r\n351458050000053\r\n")
    expected = (b"a.txt:6: expected 2, found 3\n"
                b"a.txt:2: duplicate of a.txt:1\n"
                b"a.txt:6: duplicate of a.txt:1\n"
                b"b.txt:2: duplicate of a.txt:3\n"
                b"b.txt:3: duplicate of a.txt:1\n"
                b"9 lines, 1 bad, 2 too short, 4 duplicates\n")
    r.expect_run("duplicates across two files", ["check", "--duplicates", "a.txt", "b.txt"], expected, status=1)
    r.expect_run("no duplicates", ["check", "--duplicates", "c.txt"], b"2 lines, 0 bad, 0 too short, 0 duplicates\n")
    # The same file under another name, or again, is read once, with one
    # warning: it is no duplicate of itself. (arguments, report, status,
    # names warned about)
    if not os.path.exists(r.path("hard.txt")):
        os.link(r.path("c.txt"), r.path("hard.txt"))
    c_only = b"2 lines, 0 bad, 0 too short, 0 duplicates\n"
    for args, report, status, warned in [
        (["c.txt", "c.txt"], c_only, 0, ["c.txt"]),
        (["c.txt", "./c.txt", "c.txt"], c_only, 0, ["./c.txt"]),
        (["c.txt", "hard.txt"], c_only, 0, ["hard.txt"]),
        (["a.txt", "c.txt", "b.txt", "c.txt"], None, 1, ["c.txt"]),
    ]:
        code, out, err = r.run(["check", "--duplicates"] + args)
        r.expect(f"same file {args}: status", code, status)
        if report is not None:
            r.expect(f"same file {args}: report", out, report)
        else:
            r.expect(f"same file {args}: c.txt read once", b"duplicate of c.txt" in out, False)
        lines = err.decode("gbk", "replace").splitlines()
        r.expect(f"same file {args}: one warning {lines}",
                 [line.split(":")[1].strip() for line in lines if "warning: the same file as" in line], warned)
        r.expect(f"same file {args}: nothing else on standard error", len(lines), len(warned))
    # MEID: letters in either case are the same identifier.
    r.put("m1.txt", b"A00000000023299\r\naf0123450abcdec\r\n")
    r.put("m2.txt", b"AF0123450ABCDEC\r\na0000000002329 9\r\nA000000000232A7\r\n")
    r.expect_run("MEID duplicates in either case", ["check", "--meid", "--duplicates", "m1.txt", "m2.txt"],
                 b"m2.txt:1: duplicate of m1.txt:2\nm2.txt:2: duplicate of m1.txt:1\n"
                 b"5 lines, 0 bad, 0 too short, 2 duplicates\n", status=1)

    # Many: 1,000,000 lines against an independent count and sort | uniq -d.
    rng = random.Random(20261217)
    bodies = [f"{rng.randrange(10**14):014d}" for _ in range(900000)]
    bodies += [rng.choice(bodies) for _ in range(100000)]
    rng.shuffle(bodies)
    half = len(bodies) // 2
    first, report = {}, []
    for i, body in enumerate(bodies):
        place = ("one.txt" if i < half else "two.txt", i + 1 if i < half else i - half + 1)
        if body in first:
            report.append(f"{place[0]}:{place[1]}: duplicate of {first[body][0]}:{first[body][1]}\n")
        else:
            first[body] = place
    r.put("one.txt", "".join(f"{b}{check_char(b)}\n" for b in bodies[:half]).encode())
    r.put("two.txt", "".join(f"{b}{check_char(b)}\r\n" for b in bodies[half:]).encode())
    summary = f"{len(bodies)} lines, 0 bad, 0 too short, {len(report)} duplicates\n"
    out, _ = r.expect_run("1,000,000 lines", ["check", "--duplicates", "one.txt", "two.txt"], None, status=1)
    r.expect("1,000,000 lines: report", out, ("".join(report) + summary).encode())
    r.put("bodies.txt", "".join(f"{b}\n" for b in bodies).encode())
    uniq = subprocess.run("LC_ALL=C sort bodies.txt | uniq -d", shell=True, capture_output=True, cwd=r.work).stdout
    lines = {"one.txt": bodies[:half], "two.txt": bodies[half:]}
    reported = set()
    for line in out.decode().splitlines()[:-1]:
        name, number = line.split(":")[:2]
        reported.add(lines[name][int(number) - 1])
    r.expect("1,000,000 lines: the identifiers that sort | uniq -d finds", sorted(reported), uniq.decode().split())


def group_errors(r):
    bad = [
        (["generate", "--start", "1", "--count", "5x"], "corvane: --count: not a whole number in the 32-bit range: '5x'"),
        (["generate", "--start", "1", "--count=2147483648"], "corvane: --count: not a whole number in the 32-bit range: '2147483648'"),
        (["generate", "--start", "1", "--step=1.5"], "corvane: --step: not a whole number"),
        (["generate", "--start", "1", "--copies="], "corvane: --copies: not a whole number"),
        (["generate", "--start", "1", "--columns"], "corvane: --columns: missing value"),
        (["generate", "--count", "3"], "corvane: --start: missing"),
        (["generate", "--start", "1", "--frob"], "corvane: unknown option '--frob'"),
        (["generate", "--start", "1", "--meid=1"], "corvane: --meid: takes no value"),
        (["complete", "in.txt", "extra.txt"], "corvane: unexpected argument 'extra.txt'"),
        (["check", "--step", "1"], "corvane: unknown option '--step'"),
        (["frob"], "corvane: unknown command 'frob'"),
        ([], "corvane: missing command"),
    ]
    r.put("in.txt", b"35145805000001\r\n")
    for args, message in bad:
        output = [] if args[:1] == ["check"] or not args else ["-o", "never.txt"]
        # The -o goes first so that the error comes after it has been seen.
        full = args[:1] + output + args[1:]
        _, err = r.expect_run(f"bad arguments {full}", full, b"", status=2)
        r.expect(f"{full}: message", err.decode("gbk", "replace").startswith(message), True)
        r.expect(f"{full}: nothing created", os.path.exists(r.path("never.txt")), False)

    for args, usage in [(["--help"], b"Usage: corvane COMMAND"), (["generate", "--help"], b"Usage: corvane generate"),
                        (["complete", "-h"], b"Usage: corvane complete"), (["check", "--help"], b"Usage: corvane check"),
                        (["info", "--help"], b"Usage: corvane info")]:
        out, _ = r.expect_run(f"help {args}", args, None)
        r.expect(f"help {args}: text", out.startswith(usage), True)
        # A terminal of 80 columns shows every line whole.
        r.expect(f"help {args}: lines wider than 80 columns", [l for l in out.splitlines() if len(l) > 80], [])
        # Counts in the examples agree with their nouns: "1 duplicate", "2 lines".
        counted = re.findall(rb"\b(\d+) (line|identifier|duplicate)(s?)\b", out)
        r.expect(f"help {args}: plurals", [c for c in counted if (c[0] == b"1") != (c[2] == b"")], [])

    # Input and output errors name the file and give a reason; nothing is created.
    for args, name in [(["complete", "missing.txt", "-o", "never.txt"], "missing.txt"),
                       (["check", "missing.txt"], "missing.txt"),
                       (["generate", "--start", "1", "-o", "no-folder/x.txt"], "no-folder/x.txt"),
                       (["complete", "in.txt", "-o", "no-folder/x.txt"], "no-folder/x.txt")]:
        _, err = r.expect_run(f"i/o error {args}", args, b"", status=2)
        text = err.decode("gbk", "replace")
        r.expect(f"{args}: message {text!r}", text.startswith(f"corvane: {name}: ") and len(text.strip()) > len(name) + 12, True)
        r.expect(f"{args}: nothing created", os.path.exists(r.path("never.txt")), False)
    if not r.emulator and os.path.exists("/dev/full"):
        for args in (["generate", "--start", "1", "--count", "100000", "-o", "/dev/full"],
                     ["complete", "in.txt", "-o", "/dev/full"]):
            _, err = r.expect_run(f"write error {args}", args, b"", status=2)
            r.expect(f"{args}: message", err.startswith(b"corvane: /dev/full: "), True)


class FullDisk:
    """Where writing fails for want of room: /dev/full natively; under Wine,
    which has no /dev/full, a small file system that a filler file has
    filled. None when neither is there."""

    def __init__(self, r, small_disk):
        self.folder = None
        self.path = None
        if not r.emulator and os.path.exists("/dev/full"):
            self.path = "/dev/full"
        elif small_disk and os.path.exists(os.path.join(small_disk, "mounted")):
            self.folder = small_disk
            self.path = os.path.join(small_disk, "out.txt")
            with open(os.path.join(small_disk, "filler"), "wb", buffering=0) as f:
                try:
                    while True:
                        f.write(b"\0" * 4096)
                except OSError:
                    pass

    def clean(self):
        if self.folder and os.path.exists(self.path):
            os.remove(self.path)

    def close(self):
        if self.folder:
            self.clean()
            os.remove(os.path.join(self.folder, "filler"))


def group_status(r):
    """The exit status of every command: 0 done and valid, 1 done and
    something invalid, 2 trouble (bad argument, input or output error)."""
    r.put("good.txt", b"351458050000012\r\n")
    r.put("bad.txt", b"351458050000013\r\n")
    r.put("bodies.txt", b"35145805000001\r\nnot a body\r\n")
    os.makedirs(r.path("folder"), exist_ok=True)
    full = FullDisk(r, r.small_disk)
    if full.path is None:
        print("note: no full disk here (no /dev/full, no small file system): its cases are skipped")
    start = ["generate", "--start", "35145805000001"]
    folder_fd = os.open(r.path("folder"), os.O_RDONLY)
    # (command, case, arguments, standard input, status); a None stdout
    # target means a pipe, "full" the full disk.
    table = [
        ("generate", "valid", start + ["--count", "3"], b"", 0),
        ("generate", "bad argument", start + ["--count", "x"], b"", 2),
        ("generate", "output in a missing folder", start + ["-o", "no-folder/out.txt"], b"", 2),
        ("generate", "directory as output", start + ["-o", "folder"], b"", 2),
        ("generate", "full disk", start + ["--count", "100000"], "full", 2),
        ("complete", "valid", ["complete", "bodies.txt"], b"", 0),
        ("complete", "invalid lines are completed", ["complete", "bad.txt"], b"", 0),
        ("complete", "bad argument", ["complete", "--frob", "bodies.txt"], b"", 2),
        ("complete", "missing input", ["complete", "missing.txt"], b"", 2),
        ("complete", "directory as input", ["complete", "folder"], b"", 2),
        ("complete", "full disk", ["complete", "bodies.txt"], "full", 2),
        ("check", "valid", ["check", "good.txt"], b"", 0),
        ("check", "invalid", ["check", "bad.txt"], b"", 1),
        ("check", "bad argument", ["check", "--frob", "good.txt"], b"", 2),
        ("check", "missing input", ["check", "missing.txt"], b"", 2),
        ("check", "directory as input", ["check", "folder"], b"", 2),
        ("check", "directory as standard input", ["check"], folder_fd, 2),
        ("check", "full disk", ["check", "bad.txt"], "full", 2),
        ("info", "valid", ["info", "351458050000012"], b"", 0),
        ("info", "invalid", ["info", "351458050000013"], b"", 1),
        ("info", "valid from standard input", ["info"], b"351458050000012\n", 0),
        ("info", "invalid from standard input", ["info"], b"351458050000013\n", 1),
        ("info", "bad argument", ["info", "--frob"], b"", 2),
        ("info", "directory as standard input", ["info"], folder_fd, 2),
        ("info", "full disk", ["info", "351458050000012"], "full", 2),
    ]
    for command, case, args, stdin, status in table:
        if stdin == "full":
            if full.path is None:
                continue
            code, _, err = r.run(args, stdout_to=full.path)
            full.clean()
        else:
            if isinstance(stdin, int):
                os.lseek(stdin, 0, os.SEEK_SET)
            code, _, err = r.run(args, stdin=stdin)
        r.expect(f"exit status: {command}, {case} {args} (stderr {err!r})", code, status)
        if status == 2:
            r.expect(f"{command}, {case}: a message", err.startswith(b"corvane: "), True)
    os.close(folder_fd)
    full.close()


def answer_on_open_pipe(r, args, line, wanted):
    """Starts the program on a pipe that stays open, writes one line and
    waits, up to a generous deadline, for `wanted` on standard output."""
    process = subprocess.Popen(r.command(args), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, cwd=r.work)
    process.stdin.write(line)
    process.stdin.flush()
    out = b""
    deadline = time.monotonic() + 60
    while wanted not in out and time.monotonic() < deadline:
        ready, _, _ = select.select([process.stdout], [], [], max(0.0, deadline - time.monotonic()))
        if not ready:
            break
        piece = os.read(process.stdout.fileno(), 65536)
        if not piece:
            break
        out += piece
    process.stdin.close()
    process.stdout.close()
    process.wait(timeout=120)
    return out


def group_streams(r):
    """info and check as filters: an answer for each line as it comes, and
    flat memory whatever the line."""
    # One line in gives its record out while the input is still open.
    out = answer_on_open_pipe(r, ["info", "--json"], b"351458050000012\n", b"}\n")
    r.expect("info answers a line at once", out.startswith(b'{"input":"351458050000012","type":"IMEI","valid":true'), True)
    out = answer_on_open_pipe(r, ["check"], b"351458050000012\r\n351458050000013\r\n", b"\n")
    r.expect("check reports a bad line at once", out, b"2: expected 2, found 3\n")

    # 100 MiB without a line end, and a line of zero bytes only, under an
    # address-space limit of 64 MiB: the long line is reported from its
    # start and its length, or completed as it comes, never held whole. (Natively only: Wine itself
    # needs more room, and AddressSanitizer reserves far more.)
    with open(r.exe, "rb") as f:
        sanitized = b"__asan_init" in f.read()
    if r.emulator or sanitized:
        print("note: the address-space limit is left out under Wine and AddressSanitizer")
        limit = None
    else:
        limit = lambda: resource.setrlimit(resource.RLIMIT_AS, (64 << 20, 64 << 20))
    size = 100 << 20
    digits = b"1" * size
    zeros = b"\0" * size + b"\n351458050000012\n"
    for args, content, status, expected in [
        (["info", "--json"], digits, 1,
         [{"input": "1" * 64, "valid": False, "error": f"too long: {size} bytes"}]),
        (["info", "--json"], zeros, 1,
         [{"input": "\0" * 64, "valid": False, "error": f"too long: {size} bytes"},
          {"input": "351458050000012", "valid": True, "error": None}]),
        (["check"], digits, 1, f"1: too long ({size} bytes): {'1' * 64}...\n1 line, 1 bad, 0 too short\n".encode()),
        # A zero byte makes its line bad, however long.
        (["check"], zeros, 1, b"1: bad character \\x00\n2 lines, 1 identifier, 1 bad, 0 too short\n"),
        # complete gives out the bytes of a line as they come; each pair of
        # ones adds 1 + 2 to its Luhn sum.
        (["complete"], digits, 0, digits + b"%d\r\n" % ((10 - size // 2 * 3 % 10) % 10)),
    ]:
        what = f"{args} on {len(content)} bytes starting {content[:1]!r}"
        done = subprocess.run(r.command(args), input=content, capture_output=True, cwd=r.work, timeout=300,
                              preexec_fn=limit)
        r.expect(f"{what}: exit status (stderr {done.stderr!r})", done.returncode, status)
        if isinstance(expected, bytes):
            r.expect(f"{what}: report", done.stdout, expected)
        else:
            records = json_lines(r, what, done.stdout)
            r.expect(f"{what}: records", [{k: x[k] for k in ("input", "valid", "error")} for x in records], expected)


def link_target(path):
    """What the symbolic link `path` points to; None when it is no link."""
    return os.readlink(path) if os.path.islink(path) else None


def group_files(r):
    """What corvane does to the files it reads and writes: a read error is an
    error, outputs keep their permission bits, symbolic links stay links,
    and no temporary file is left."""
    body, completed = b"35145805000001\r\n", b"351458050000012\r\n"

    # A folder as the input is a read error, never an empty input, and an
    # existing output keeps its bytes.
    os.makedirs(r.path("folder"))
    r.put("keep.txt", b"precious\r\n")
    for args in (["complete", "folder"], ["complete", "folder", "-o", "keep.txt"], ["check", "folder"],
                 ["check", "--meid", "folder"]):
        status, out, err = r.run(args)
        r.expect(f"{args}: an error, named", (status != 0, out, err.decode("gbk", "replace").startswith("corvane: folder: ")),
                 (True, b"", True))
        r.expect(f"{args}: output untouched", r.get("keep.txt"), b"precious\r\n")

    if not r.emulator:
        # Permission bits: a file completed in place or written over keeps
        # its own; a new file gets 0666 less the umask.
        for mode, mask, args in [(0o640, 0o022, ["complete", "bits.txt", "-o", "bits.txt"]),
                                 (0o604, 0o077, ["complete", "bits.txt", "-o", "bits.txt"]),
                                 (0o600, 0o022, ["generate", "--start", "1", "-o", "bits.txt"]),
                                 (0o664, 0o077, ["complete", "keep.txt", "-o", "bits.txt"]),
                                 (None, 0o027, ["generate", "--start", "1", "-o", "bits.txt"]),
                                 (None, 0o022, ["complete", "keep.txt", "-o", "bits.txt"])]:
            if os.path.exists(r.path("bits.txt")):
                os.remove(r.path("bits.txt"))
            if mode is not None:
                r.put("bits.txt", body)
                os.chmod(r.path("bits.txt"), mode)
            done = subprocess.run([r.exe] + args, cwd=r.work, capture_output=True, timeout=120,
                                  preexec_fn=lambda: os.umask(mask))
            want = mode if mode is not None else 0o666 & ~mask
            r.expect(f"{args} on mode {mode and oct(mode)}, umask {oct(mask)}: status, mode",
                     (done.returncode, oct(os.stat(r.path("bits.txt")).st_mode & 0o7777)), (0, oct(want)))

        # Symbolic links stay links; the file they point to is completed or
        # written, whichever name the input and the output are given by.
        for args in (["complete", "in.txt", "-o", "link"], ["complete", "link", "-o", "link"],
                     ["complete", "link", "-o", "in.txt"], ["complete", "-o", "link"]):
            r.put("in.txt", body)
            if not os.path.islink(r.path("link")):
                os.symlink("in.txt", r.path("link"))
            stdin = "link" if len(args) == 3 else b""
            r.expect_run(f"{args} through a link", args, b"", stdin=stdin)
            r.expect(f"{args}: the file completed, the link a link", (r.get("in.txt"), link_target(r.path("link"))),
                     (completed, "in.txt"))
        r.expect_run("generate through a link", ["generate", "--start", "35145805000001", "-o", "link"], b"")
        r.expect("generate through a link: the file written, the link a link",
                 (r.get("in.txt"), link_target(r.path("link"))), (completed, "in.txt"))

    leftovers = sorted(n for n in os.listdir(r.work) if n not in ("folder", "keep.txt", "bits.txt", "in.txt", "link"))
    r.expect("no temporary file left behind", leftovers, [])


def group_stdnum(r):
    rng = random.Random(20240611)
    for meid in (False, True):
        alphabet = HEX + "abcdef" if meid else "0123456789"
        bodies = ["".join(rng.choice(alphabet) for _ in range(14)) for _ in range(5000)]
        # Spaces anywhere are removed before the check character is computed.
        spaced = [b if i % 3 else " ".join(b[:7]) + " " + b[7:] for i, b in enumerate(bodies)]
        mode = ["--meid"] if meid else []
        content = "\r\n".join(spaced).encode()
        expected = "".join(f"{b}{check_char(b, meid)}\r\n" for b in bodies).encode()
        r.expect_run(f"complete against python-stdnum (meid={meid})", ["complete"] + mode, expected, stdin=content)
        # Large enough for many pieces, completed in parallel and written in order.
        r.put("large.txt", (content + b"\r\n") * 80)
        r.expect_run(f"complete a large file (meid={meid})", ["complete"] + mode + ["large.txt", "-o", "large.txt"], b"")
        r.expect(f"complete a large file (meid={meid}): file", r.get("large.txt"), expected * 80)

        # check accepts what python-stdnum makes and finds every altered check character.
        lines = [b + check_char(b, meid) for b in bodies]
        bad = sorted(rng.sample(range(len(lines)), 25))
        report = ""
        for i in bad:
            good = lines[i][-1]
            wrong = rng.choice([c for c in (HEX if meid else "0123456789") if c != good.upper()])
            lines[i] = lines[i][:-1] + wrong
            report += f"{i + 1}: expected {good}, found {wrong}\n"
        report += f"{len(lines)} lines, {len(bad)} bad, 0 too short\n"
        r.expect_run(f"check against python-stdnum (meid={meid})", ["check"] + mode, report.encode(), status=1,
                     stdin="\r\n".join(lines).encode())


INFO_KEYS = ["input", "type", "valid", "error", "body", "check", "tac", "manufacturer", "serial", "svn", "decimal",
             "decimal_check", "pesn"]


def json_lines(r, what, out):
    """The JSON objects of `out`, one a line, each with exactly the keys."""
    records = []
    for line in out.split(b"\n")[:-1]:
        record = json.loads(line)  # the output is ASCII: any byte beyond it is escaped
        r.expect(f"{what}: keys of {line[:60]!r}", list(record), INFO_KEYS)
        records.append(record)
    r.expect(f"{what}: ends with a line end", out.endswith(b"\n") or out == b"", True)
    return records


def group_info(r):
    # Identifiers as arguments, in text.
    r.expect_run("info text", ["info", "AF 01 23 45 0A BC DE C", "35-145805-000001-2"],
                 b"input          AF 01 23 45 0A BC DE C\n"
                 b"type           MEID\n"
                 b"valid          yes\n"
                 b"hexadecimal    AF 01 23 45 0A BC DE C\n"
                 b"decimal        29360 87365 0070 3710 0\n"
                 b"manufacturer   AF012345\n"
                 b"serial         0ABCDE\n"
                 b"pseudo-ESN     8016B128\n"
                 b"\n"
                 b"input          35-145805-000001-2\n"
                 b"type           IMEI\n"
                 b"valid          yes\n"
                 b"IMEI           35-145805-000001-2\n"
                 b"TAC            35145805\n"
                 b"serial         000001\n"
                 b"check digit    2\n")

    # Exit status: 0 when all are valid, 1 when any is not, 2 on a bad argument.
    for args, status in [(["351458050000012", "3568680000414120"], 0), (["351458050000012", "351458050000013"], 1),
                         (["293608736500703710"], 0), (["4294967296 00000000"], 1), ([""], 1), (["--meid", "351458050000012"], 0)]:
        out, _ = r.expect_run(f"info exit status {args}", ["info", "--json"] + args, None, status=status)
        r.expect(f"info {args}: one object per identifier", len(json_lines(r, f"info {args}", out)), len(args) - args.count("--meid"))
    r.expect_run("info bad option", ["info", "--frob"], b"", status=2)

    # --meid reads a 14- or 15-digit identifier as a MEID.
    out, _ = r.expect_run("info --meid", ["info", "--json", "--meid", "35145805000001"], None)
    record = json_lines(r, "info --meid", out)[0]
    r.expect("info --meid: MEID with the decimal Luhn check", (record["type"], record["check"], record["pesn"]),
             ("MEID", "2", meid.to_pseudo_esn("35145805000001")))

    # Standard input: LF or CR LF, a last line without an end, empty lines skipped.
    out, _ = r.expect_run("info from standard input", ["info", "--json"], None, status=1,
                          stdin=b"351458050000012\r\n\r\naf0123450abcde\n\n351458050000013")
    records = json_lines(r, "info from standard input", out)
    r.expect("info from standard input: records", [(x["input"], x["valid"]) for x in records],
             [("351458050000012", True), ("af0123450abcde", True), ("351458050000013", False)])
    r.expect_run("info of an empty standard input", ["info", "--json"], b"")

    # Bytes beyond ASCII are escaped, so the JSON stays valid; an argument in
    # the ANSI code page (GBK) arrives as its GBK bytes.
    out, _ = r.expect_run("info GBK argument", ["info", "--json", "号35145805000001"], None, status=1)
    record = json_lines(r, "info GBK argument", out)[0]
    r.expect("info GBK argument: input", (record["input"], record["error"]),
             ("\u00ba\u00c535145805000001", "bad character \\xBA at position 1"))
    out, _ = r.expect_run("info odd bytes", ["info", "--json"], None, status=1, stdin=b"\x00\xff\"\\\x1b\r\n")
    r.expect("info odd bytes: input", json_lines(r, "info odd bytes", out)[0]["input"], "\x00\xff\"\\\x1b")
    # The edges of the bytes that JSON takes as they are (20 to 7E): each
    # record parses and gives the input back, and the output stays
    # printable ASCII.
    edges = {0x1F: b"\\u001F", 0x20: b" ", 0x7E: b"~", 0x7F: b"\\u007F", 0x80: b"\\u0080"}
    lines = [b"35" + bytes([byte]) + b"145805000001" for byte in edges]
    out, _ = r.expect_run("info edge bytes", ["info", "--json"], None, status=1, stdin=b"\n".join(lines) + b"\n")
    records = json_lines(r, "info edge bytes", out)
    r.expect("info edge bytes: inputs given back", [x["input"].encode("latin-1") for x in records], lines)
    r.expect("info edge bytes: printable ASCII", all(0x20 <= c < 0x7F for c in out.replace(b"\n", b"")), True)
    for line, (byte, escaped) in zip(out.split(b"\n"), edges.items()):
        r.expect(f"info edge byte {byte:02X}: written as {escaped!r}", line.startswith(b'{"input":"35' + escaped + b"1458"), True)

    # Many lines: read in blocks, reported in order.
    bodies = [f"{35145805000001 + 7 * i:014d}" for i in range(200000)]
    content = "".join(f"{b}{check_char(b)}\r\n" for b in bodies).encode()
    out, _ = r.expect_run("info of 200,000 lines", ["info", "--json"], None, stdin=content)
    records = json_lines(r, "info of 200,000 lines", out)
    r.expect("info of 200,000 lines: bodies", [x["body"] for x in records], bodies)


def random_identifier(rng):
    """A random identifier, valid or not, compact; and whether it is meant to be read with --meid."""
    digits = lambda n: "".join(rng.choice("0123456789") for _ in range(n))
    hexes = lambda n: "".join(rng.choice(HEX) for _ in range(n))
    kind = rng.randrange(12)
    if kind == 0:
        body = digits(14)
        return body + rng.choice(["", luhn.calc_check_digit(body), rng.choice("0123456789")])
    if kind == 1:
        return digits(16)
    if kind in (2, 3):
        body = hexes(14)
        return body + rng.choice(["", meid.calc_check_digit(body), rng.choice(HEX)])
    if kind == 4:  # a hexadecimal form of digits only, which --meid reads as a MEID
        body = digits(14)
        return body + rng.choice(["", luhn.calc_check_digit(body), rng.choice(HEX)])
    if kind in (5, 6):  # decimal, mostly in range
        manufacturer = rng.choice([rng.randrange(2 ** 32), rng.randrange(2 ** 32, 10 ** 10), 2 ** 32 - 1, 2 ** 32])
        serial = rng.choice([rng.randrange(2 ** 24), rng.randrange(2 ** 24, 10 ** 8), 2 ** 24 - 1, 2 ** 24])
        number = f"{manufacturer:010d}{serial:08d}"
        return number + rng.choice(["", luhn.calc_check_digit(number), digits(1)])
    if kind == 7:  # a decimal length with a letter
        return digits(rng.choice([16, 18, 19]) - 1) + rng.choice("ABCDEF")
    if kind == 8:  # a bad character somewhere
        text = list(hexes(rng.choice([14, 15, 16, 18, 19])))
        text[rng.randrange(len(text))] = rng.choice("GZxz._+/#*")
        return "".join(text)
    # any length
    return rng.choice([digits, hexes])(rng.randrange(0, 24))


def spelled(rng, compact):
    """`compact` with spaces and hyphens put in and letters in either case;
    never empty, as empty lines are skipped."""
    out = []
    for c in compact:
        out.append(c.lower() if rng.random() < 0.4 else c)
        if rng.random() < 0.15:
            out.append(rng.choice([" ", "-", "  ", " - "]))
    return ("" if rng.random() < 0.8 and out else rng.choice([" ", "-"])) + "".join(out)


def expected_info(given, as_meid):
    """The record that python-stdnum gives for `given`."""
    record = dict.fromkeys(INFO_KEYS)
    record["input"] = given
    compact = imei.compact(given)
    if not all(c in HEX for c in compact):
        record["valid"] = False
        return record
    n, is_digits = len(compact), compact.isdigit()
    if n in (14, 15) and (as_meid or not is_digits) or n in (18, 19) and is_digits:
        record["type"] = "MEID"
        record["valid"] = meid.is_valid(given)
        try:
            meid.validate(compact[:18] if n >= 18 else compact[:14])
        except meid.InvalidComponent:
            return record
        body = meid.compact(given)
        decimal = meid.format(body, format="dec", add_check_digit=True).replace(" ", "")
        record.update(body=body, check=meid.calc_check_digit(body), manufacturer=body[:8], serial=body[8:],
                      decimal=decimal[:18], decimal_check=decimal[18], pesn=meid.to_pseudo_esn(body))
    elif n in (14, 15, 16) and is_digits:
        record["type"] = "IMEISV" if n == 16 else "IMEI"
        record["valid"] = imei.is_valid(given)
        tac, serial, last = imei.split(given)
        record.update(tac=tac, serial=serial)
        if n == 16:
            record.update(body=compact, svn=last)
        else:
            body = compact[:14]
            check = getattr(imei, "calc_check_digit", None)
            record.update(body=body, check=check(body) if check else imei.format(body, "", add_check_digit=True)[-1])
    else:
        record["valid"] = False
    return record


def group_info_oracle(r):
    """`corvane info --json` on random identifiers against python-stdnum."""
    rng = random.Random(20261217)
    cases = equal = accepted_by_stdnum = 0
    for as_meid, count in ((False, 24000), (True, 6000)):
        compacts = [random_identifier(rng) for _ in range(count)]
        given = [spelled(rng, c) for c in compacts]
        # Corvane removes spaces and hyphens only. python-stdnum also strips
        # whitespace around an identifier (str.strip()), so it takes a tab or
        # a form feed before or after one; Corvane calls it a bad character,
        # as it does every other byte. These cases disagree on purpose.
        on_purpose = [rng.choice(["\t", "\x0c", "\x0b"]) + c for c in compacts[:100]]
        args = ["info", "--json"] + (["--meid"] if as_meid else [])
        out, _ = r.expect_run(f"info oracle (meid={as_meid})", args, None, status=1,
                              stdin="\n".join(given + on_purpose).encode())
        records = json_lines(r, f"info oracle (meid={as_meid})", out)
        r.expect(f"info oracle (meid={as_meid}): records", len(records), len(given) + len(on_purpose))
        for record, text in zip(records, given):
            want = expected_info(text, as_meid)
            got = dict(record, error=None)
            cases += 1
            if got == want and (record["error"] is None) == record["valid"]:
                equal += 1
            elif r.failures < 20:
                r.expect(f"info oracle {text!r} (meid={as_meid})", got, want)
            else:
                r.failures += 1
        for record, text in zip(records[len(given):], on_purpose):
            r.expect(f"info oracle: surrounding whitespace {text!r} is a bad character",
                     (record["valid"], record["error"][:17]), (False, "bad character \\x0"))
            accepted_by_stdnum += imei.is_valid(text) or meid.is_valid(text)
    print(f"oracle: {cases} cases, {equal} equal to python-stdnum; of {2 * 100} more with whitespace around them, "
          f"which Corvane refuses on purpose, python-stdnum accepts {accepted_by_stdnum}")
    r.expect("oracle: every case equal", equal, cases)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--emulator", default="")
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--small-disk", default="", help="a small file system for the full-disk cases under Wine")
    parser.add_argument("group", choices=["generate", "complete", "line_rule", "zero_bytes", "check", "duplicates", "errors", "files", "status",
                                                "streams", "stdnum", "info", "info_oracle"])
    options = parser.parse_args()
    runner = Runner(options)
    globals()["group_" + options.group](runner)
    if runner.failures:
        print(f"{runner.failures} failure(s)")
        return 1
    print("all passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
