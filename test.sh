#!/usr/bin/env bash
# Builds everything and runs every test: the native build, the sanitizer
# build, the fuzz regression runs, and the Windows builds (i686 and x86-64)
# under Wine. Installs what a fresh Debian 12 machine lacks first.
set -uo pipefail
cd "$(dirname "$0")"
bash .ci/setup || exit 1

presets=(native native-asan win64 win32)
if grep -q '"name": "fuzz"' CMakePresets.json; then presets+=(fuzz); fi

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
