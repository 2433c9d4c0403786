#!/bin/sh
# Runs a GoogleTest program under Wine and judges it by what it prints, not
# by its exit status alone: under Wine, and more so under qemu-i386, a
# program that crashes can end with status 0.
#   wine-gtest.sh PROGRAM [ARGS...]
# It passes when the program ends with 0 after GoogleTest's summary of the
# whole run, with no failed test. When every test that ran was skipped (each
# says why), it ends with 77, which the tests take as "not run".
here=$(dirname "$0")
log=$(mktemp)
trap 'rm -f "$log" "$log.status"' EXIT
{ "$here/wine-run.sh" "$@" 2>&1; echo $? >"$log.status"; } | tee "$log"
status=$(cat "$log.status")
summary() { tr -d '\r' <"$log" | sed -n "s/^\[  $1 *\] \([0-9][0-9]*\) tests\{0,1\}[.,].*/\1/p" | tail -n 1; }
ran=$(tr -d '\r' <"$log" | grep -cE '^\[==========\] [0-9]+ tests? from [0-9]+ test suites? ran\.')
passed=$(summary PASSED) skipped=$(summary SKIPPED)

if [ "$ran" -eq 0 ] || [ -z "$passed" ] || { [ "$passed" -eq 0 ] && [ "${skipped:-0}" -eq 0 ]; }; then
  echo "wine-gtest: $1 ended (status $status) without a passed or skipped test in GoogleTest's summary: it did not run to its end, or ran no test" >&2
  exit 1
fi
if tr -d '\r' <"$log" | grep -qE '^\[  FAILED  \]'; then
  echo "wine-gtest: $1 reported failed tests (status $status)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  echo "wine-gtest: $1 reported no failure but ended with status $status" >&2
  exit 1
fi
if [ "$passed" -eq 0 ] && [ "${skipped:-0}" -gt 0 ]; then
  echo "wine-gtest: not run: every test of $1 was skipped (see above why)" >&2
  exit 77
fi
exit 0
