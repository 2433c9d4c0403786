#!/usr/bin/env bash
# Builds everything and runs every test: the native build, the sanitizer
# build, the fuzz regression runs, and the Windows builds (i686 and x86-64)
# under Wine. Installs what a fresh Debian 12 machine lacks first.
set -uo pipefail
cd "$(dirname "$0")"
bash .ci/setup || exit 1

# The builds native, win64 and win32 come first: the reproducibility check
# packs them. The Windows builds' tests run next, one at a time on the one
# display, which leaves the processors free for what runs beside them at a
# lower priority: the fresh release build of that check, and the builds of
# the remaining presets, whose tests run last.
first=(native win64 win32)
later=(native-asan)
if grep -q '"name": "fuzz"' CMakePresets.json; then later+=(fuzz); fi
presets=("${first[@]}" "${later[@]}")

# The builds take in the release's time (the Debian changelog, the manual
# page): the last commit's, as release.sh's. So the release files packed from
# the builds native, win64 and win32 here are the release itself, and the
# reproducibility check (release_reproducible) compares them with one fresh
# release build in another folder (release.sh --verify-builds) instead of
# making two (release.sh --verify).
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH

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
declare -A build_time test_time

# build PRESET: configures and builds PRESET; prints its time.
build() {
  local start=$SECONDS
  echo "=== $1: configure and build"
  if cmake --preset "$1" >/dev/null && cmake --build --preset "$1"; then
    echo "=== $1: built in $((SECONDS - start)) s"
  else
    echo "=== $1: BUILD FAILED"
    return 1
  fi
}

# built PRESET TIME: records a build's time, or its failure (TIME "failed").
built() {
  build_time[$1]=$2
  if [ "$2" = failed ]; then
    status=1 failed=$((failed + 1))
  fi
}

# run_tests PRESET: runs a build's tests and counts them.
run_tests() {
  local preset=$1 log rc summary disabled skipped name f n start exclude=()
  [ "${build_time[$preset]}" = failed ] && return
  echo "=== $preset: test"
  log=$(mktemp)
  # release_reproducible of the native build would make two fresh release
  # builds; test.sh runs the same check with one (see below).
  [ "$preset" = native ] && exclude=(-E '^release_reproducible$')
  start=$SECONDS
  ctest --preset "$preset" "${exclude[@]}" 2>&1 | tee "$log"
  rc=${PIPESTATUS[0]}
  test_time[$preset]=$((SECONDS - start))
  echo "=== $preset: tested in ${test_time[$preset]} s"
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
}

for preset in "${first[@]}"; do
  start=$SECONDS
  if build "$preset"; then built "$preset" $((SECONDS - start)); else built "$preset" failed; fi
done

# release_reproducible: the release files of the builds native, win64 and
# win32 against a fresh release build in another folder, with another umask,
# time zone and locale (release.sh --verify-builds).
mkdir -p build
verify_log=build/release-verify.log verify_pid=
if [ "${build_time[native]}" != failed ] && [ "${build_time[win64]}" != failed ] &&
   [ "${build_time[win32]}" != failed ]; then
  echo "=== release_reproducible: started (release.sh --verify-builds build, output in $verify_log)"
  verify_start=$SECONDS
  (
    nice -n 10 ./release.sh --verify-builds build
    rc=$?
    echo "=== release_reproducible: finished $((SECONDS - verify_start)) s after its start"
    exit $rc
  ) >"$verify_log" 2>&1 &
  verify_pid=$!
fi

# The remaining builds, beside the Windows tests; each line of later_times
# is a preset and its build time (or "failed").
later_log=build/later-builds.log later_times=build/later-builds.times
rm -f "$later_times"
echo "=== ${later[*]}: building beside the Windows tests (output in $later_log)"
(
  renice -n 10 -p "$BASHPID" >/dev/null
  for preset in "${later[@]}"; do
    start=$SECONDS
    if build "$preset"; then took=$((SECONDS - start)); else took=failed; fi
    echo "$preset $took" >>"$later_times"
  done
) >"$later_log" 2>&1 &
later_pid=$!

run_tests win64
run_tests win32

wait "$later_pid"
cat "$later_log"
for preset in "${later[@]}"; do
  took=$(awk -v p="$preset" '$1 == p { print $2 }' "$later_times" 2>/dev/null)
  built "$preset" "${took:-failed}"
done
for preset in native "${later[@]}"; do
  run_tests "$preset"
done

if [ -n "$verify_pid" ]; then
  echo "=== release_reproducible: waiting for the fresh release build"
  wait "$verify_pid"
  rc=$?
  verify_time=$((SECONDS - verify_start))
  if [ "$rc" -eq 0 ]; then
    grep -E '^(===|  )' "$verify_log"
    echo "=== release_reproducible: passed in $verify_time s"
    passed=$((passed + 1))
  else
    cat "$verify_log"
    echo "=== release_reproducible: FAILED in $verify_time s (output above, in $verify_log)"
    failed=$((failed + 1)) status=1
  fi
else
  echo "=== release_reproducible: FAILED: a build it packs failed"
  failed=$((failed + 1)) status=1
fi

echo "=== times in seconds (preset: build, test):"
for preset in "${presets[@]}"; do
  echo "===   $preset: ${build_time[$preset]}, ${test_time[$preset]:-not run}"
done
echo "===   release_reproducible: ${verify_time:-not run} (beside the tests, until its result was read)"
echo "=== all: $SECONDS s"
echo "total: $passed passed, $failed failed, $not_run not run on this machine"
exit $status
