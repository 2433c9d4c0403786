#!/usr/bin/python3
"""Writes a list of scattered IMEIs for timing `corvane ledger import`, by
hand (not part of CTest):

  scattered_list.py FILE [COUNT] [TACS]

COUNT distinct identifiers (default 1,000,000), drawn at random (seed 1)
from TACS TACs from 35100000 on (default 1,000), in random order, one a
line: almost every identifier is a batch of its own.

  ledger/bench/scattered_list.py build/bench-ledger/scattered.txt
  /usr/bin/time -v build/native/cli/corvane ledger init --ledger build/bench-ledger/import.db
  /usr/bin/time -v build/native/cli/corvane ledger import --ledger build/bench-ledger/import.db \\
      build/bench-ledger/scattered.txt
"""
import random
import sys

from stdnum import luhn


def main():
    path = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    tacs = int(sys.argv[3]) if len(sys.argv) > 3 else 1_000
    rng = random.Random(1)
    bodies = rng.sample(range(35100000 * 10**6, (35100000 + tacs) * 10**6), count)
    with open(path, "w") as f:
        for body in bodies:
            text = f"{body:014d}"
            f.write(text + luhn.calc_check_digit(text) + "\n")


if __name__ == "__main__":
    main()
