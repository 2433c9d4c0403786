#!/usr/bin/env bash
# Builds everything and runs every test: the native build, the sanitizer
# build, the fuzz regression runs, and the Windows builds (i686 and x86-64)
# under Wine. Installs what a fresh Debian 12 machine lacks first.
set -uo pipefail
cd "$(dirname "$0")"
bash .ci/setup || exit 1

presets=(native native-asan win64 win32)
if grep -q '"name": "fuzz"' CMakePresets.json; then presets+=(fuzz); fi

# not_run_reason BUILD TEST: the reasons that a skipped test printed (the
# line after GoogleTest's "Skipped", or a line that says "not run"), from
# CTest's log of the last run.
not_run_reason() {
  awk -v test="$2" '
    $0 ~ "^[0-9]+/[0-9]+ Test: " test "$" { inside = 1; next }
    inside && /^<end of output>$/ { exit }
    inside && after_skip { reasons = reasons (reasons ? "; " : "") $0; after_skip = 0; next }
    inside && /: Skipped\r?$/ { after_skip = 1; next }
    inside && /not run/ { reasons = reasons (reasons ? "; " : "") $0 }
    END { print (reasons ? reasons : "no reason given") }
  ' "$1/Testing/Temporary/LastTest.log" | tr -d '\r'
}

passed=0 failed=0 not_run=0 status=0
for preset in "${presets[@]}"; do
  echo "=== $preset: configure and build"
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset"; }; then
    echo "=== $preset: BUILD FAILED"
    status=1 failed=$((failed + 1))
    continue
  fi
  echo "=== $preset: test"
  log=$(mktemp)
  ctest --preset "$preset" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  summary=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  # Tests that this machine cannot run are listed as not run: Disabled ones
  # are left out of the summary's count, Skipped ones are counted in it.
  disabled=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Disabled\)$' "$log")
  skipped=$(grep -cE '^[[:space:]]+[0-9]+ - .* \(Skipped\)$' "$log")
  # Each test not run, with the reason it gave.
  for name in $(sed -nE 's/^[[:space:]]+[0-9]+ - (.*) \(Skipped\)$/\1/p' "$log"); do
    echo "=== $preset: not run: $name: $(not_run_reason "build/$preset" "$name")"
  done
  for name in $(sed -nE 's/^[[:space:]]+[0-9]+ - (.*) \(Disabled\)$/\1/p' "$log"); do
    echo "=== $preset: not run: $name: disabled on this machine (see the warning of its configuration)"
  done
  rm -f "$log"
  if [ -n "$summary" ]; then
    f=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$summary")
    n=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$summary")
    passed=$((passed + n - f - skipped)) failed=$((failed + f))
  fi
  not_run=$((not_run + disabled + skipped))
  [ "$rc" -eq 0 ] || status=1
done

echo "total: $passed passed, $failed failed, $not_run not run on this machine"
exit $status
