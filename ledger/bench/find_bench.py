#!/usr/bin/python3
"""corvane ledger find --file with 1,000,000 identifiers, by hand (not part
of CTest):

  find_bench.py --corvane CORVANE --ledger-bench LEDGER_BENCH LEDGER [--batches N] [--identifiers M]

fills LEDGER (a new SQLite file, or an empty postgresql:// database with
PGPASSFILE set) with ledger_bench's N batches (default 100,000) of 1,000
bodies each over 200 TACs, writes M identifiers (default 1,000,000) drawn
at random from those batches, one in a hundred from no batch, in random
order, and times 'corvane ledger find --file' over them (output to
/dev/null). Prints the time and the peak memory of find."""

import argparse
import os
import random
import resource
import subprocess
import sys
import tempfile
import time

from stdnum import luhn


def filled(i):
    """ledger_bench's batch i: (first body, step)."""
    base = 35_000_000_000_000 + (i // 500) * 1_000_000 + (i % 500) * 2_000
    return base, (2 if i % 3 == 0 else 1)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--corvane", required=True)
    parser.add_argument("--ledger-bench", required=True)
    parser.add_argument("--batches", type=int, default=100_000)
    parser.add_argument("--identifiers", type=int, default=1_000_000)
    parser.add_argument("ledger")
    options = parser.parse_args()
    subprocess.run([options.ledger_bench, options.ledger, str(options.batches), "10"], check=True,
                   stdout=subprocess.DEVNULL)
    rng = random.Random(1)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "returns.txt")
        with open(path, "w") as f:
            for _ in range(options.identifiers):
                if rng.random() < 0.01:
                    body = f"{36_000_000_000_000 + rng.randrange(10**9):014d}"
                else:
                    first, step = filled(rng.randrange(options.batches))
                    body = f"{first + step * rng.randrange(1000):014d}"
                f.write(body + luhn.calc_check_digit(body) + "\r\n")
        start = time.monotonic()
        done = subprocess.run([options.corvane, "ledger", "find", "--file", path, "--ledger", options.ledger],
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        elapsed = time.monotonic() - start
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
    print(f"find --file: {options.identifiers} identifiers against {options.batches} batches in {elapsed:.2f} s, "
          f"exit {done.returncode}, peak memory of the largest child {peak // 1024} MiB")
    return 0 if done.returncode in (0, 1) else 1


if __name__ == "__main__":
    sys.exit(main())
