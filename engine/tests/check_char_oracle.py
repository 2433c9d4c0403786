#!/usr/bin/python3
"""Compares the engine's check characters of random 14-character bodies with
python-stdnum's implementation of the published IMEI and MEID rules."""
import random
import subprocess
import sys

from stdnum import imei, luhn, meid

HEX = "0123456789ABCDEF"


def main(filter_program):
    rng = random.Random(1216)
    cases = []
    for _ in range(20000):
        body = "".join(rng.choice("0123456789") for _ in range(14))
        expected = luhn.calc_check_digit(body)
        assert imei.is_valid(body + expected)
        cases.append(("I", body, expected))
    for _ in range(20000):
        body = "".join(rng.choice(HEX) for _ in range(14))
        expected = luhn.calc_check_digit(body, alphabet=HEX)
        if any(c in "ABCDEF" for c in body):
            # stdnum reads an all-decimal MEID body as a decimal MEID.
            assert expected == meid.calc_check_digit(body)
        # Lower-case letters give the same, upper-case, result.
        cases.append(("M", body if rng.random() < 0.5 else body.lower(), expected))
    stdin = "".join(f"{mode} {body}\n" for mode, body, _ in cases)
    out = subprocess.run([filter_program], input=stdin, capture_output=True, text=True, check=True)
    got = out.stdout.splitlines()
    assert len(got) == len(cases), (len(got), len(cases))
    bad = [(c, g) for c, g in zip(cases, got) if c[2] != g]
    for (mode, body, expected), g in bad[:10]:
        print(f"{mode} {body}: expected {expected}, got {g!r}")
    print(f"{len(cases) - len(bad)} passed, {len(bad)} failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
