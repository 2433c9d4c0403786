#!/usr/bin/env python3
"""Benchmark of corvane ledger serve: each page's time with 100,000 batches in
a SQLite ledger (or on a PostgreSQL server), and the server's memory while it
answers 1,000 requests.

  bench/serve.py --corvane build/native/cli/corvane [--batches 100000] [--ledger postgresql://...]

The ledger is made with `corvane ledger init`, then filled straight through
SQLite (or psql): 100,000 batches of 10 bodies, 8 stations, 100 days, one
batch in 50 voided. Prints a table: page, median and slowest of 20 requests
(ms, measured by the client), then the resident memory (VmRSS) every 100
requests."""
import argparse
import os
import re
import signal
import sqlite3
import statistics
import subprocess
import tempfile
import time
import urllib.request

def luhn(body):
    total = 0
    for i, c in enumerate(body):
        d = int(c) * (2 if i % 2 else 1)
        total += d // 10 + d % 10
    return body + str(-total % 10)


FIND = "+".join(luhn(b) for b in ["35145805000000", "35145814050005", "35145809099999", "35145809100000"])
PAGES = ["/", "/batches", "/batches?order=station&dir=asc&page=1000", "/batches?station=line-3&status=issued&from=2026-09-01&to=2026-09-30",
         "/batch/50000", "/find?ids=" + FIND, "/activity?from=2026-09-01&to=2026-12-09",
         "/downloads", "/api/overview", "/api/batches?page=2000"]


def rows(count):
    for i in range(count):
        prefix = 35145805 + i % 10  # ten TACs
        first = prefix * 1_000_000 + (i // 10) * 10
        day = 1 + i * 100 // count
        month, mday = (9 + (day - 1) // 30, 1 + (day - 1) % 30)
        status = "voided" if i % 50 == 49 else "issued"
        yield ("IMEI", str(first), first, 1, 10, 1, first + 9, first, first + 9, 4, f"line-{i % 8 + 1}", "ann",
               f"2026-{month:02}-{mday:02}T{8 + i % 10:02}:00:00Z", "1.0.0", f"batch-{i}.txt", "", status, "")


def fill_sqlite(path, count):
    db = sqlite3.connect(path)
    db.executemany("INSERT INTO batches (kind, start_body, first_body, step, body_count, copies, last_body, hull_low, "
                   "hull_high, hull_level, station, operator, recorded_utc, version, output, sha256, status, "
                   "void_reason) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", rows(count))
    db.commit()
    db.close()


def fill_postgres(uri, count):
    copy = "\n".join("\t".join(str(v) for v in row) for row in rows(count)) + "\n"
    subprocess.run(["psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", uri, "-c",
                    "COPY batches (kind, start_body, first_body, step, body_count, copies, last_body, hull_low, "
                    "hull_high, hull_level, station, operator, recorded_utc, version, output, sha256, status, "
                    "void_reason) FROM STDIN"], input=copy.encode(), check=True)


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--batches", type=int, default=100_000)
    parser.add_argument("--ledger", help="an empty PostgreSQL database's URI; default: a new SQLite file")
    options = parser.parse_args()
    work = tempfile.mkdtemp(prefix="corvane-serve-bench-")
    ledger = options.ledger or os.path.join(work, "ledger.db")
    subprocess.run([options.corvane, "ledger", "init", "--ledger", ledger], check=True, capture_output=True)
    start = time.perf_counter()
    (fill_postgres if options.ledger else fill_sqlite)(ledger, options.batches)
    print(f"{options.batches} batches written in {time.perf_counter() - start:.1f} s")
    server = subprocess.Popen([options.corvane, "ledger", "serve", "--ledger", ledger, "--listen", "127.0.0.1:0"],
                              stderr=subprocess.PIPE)
    url = "http://127.0.0.1:" + re.search(rb":(\d+)/", server.stderr.readline()).group(1).decode()
    try:
        print(f"{'page':<75} {'median ms':>9} {'max ms':>7} {'bytes':>8}")
        for page in PAGES:
            times = []
            for _ in range(20):
                t = time.perf_counter()
                body = urllib.request.urlopen(url + page).read()
                times.append((time.perf_counter() - t) * 1000)
            print(f"{page:<75} {statistics.median(times):9.1f} {max(times):7.1f} {len(body):8}")
        print("requests  VmRSS KiB")
        print(f"{0:8}  {rss_kib(server.pid):9}")
        for n in range(1, 1001):
            urllib.request.urlopen(url + PAGES[n % len(PAGES)]).read()
            if n % 100 == 0:
                print(f"{n:8}  {rss_kib(server.pid):9}")
    finally:
        server.send_signal(signal.SIGINT)
        server.wait(timeout=30)


if __name__ == "__main__":
    main()
