#!/usr/bin/env bash
# Runs each end-to-end window and dialog test program of the Windows builds
# many times in a row while every processor is busy with other work, and
# prints, per build and program, the runs and the failures:
#
#   bench/stress-window-tests.sh [-n RUNS] [-b BUSY] [-R REGEX] [BUILD...]
#
#   -n RUNS   runs of each program (default 20)
#   -b BUSY   busy loops beside the tests (default: one per processor)
#   -R REGEX  only the programs whose test name matches
#   BUILD     build folders (default build/win64 build/win32), built already
#
# The programs are the tests labelled `window` (they drive the real window
# and dialogs under Wine). Each run is one `ctest` of that program alone;
# the Wine prefix and display (the wine_env fixture) are started once per
# build and kept, the other fixtures are made for each run as usual. The
# i686 build runs under the runner that cmake/wine-loader.sh picks on this
# machine: Wine's 32-bit loader, or qemu-i386 where the kernel runs no 32-bit
# programs. The busy loops are stopped however the script ends. The log of
# each failed run is kept under BUILD/stress/ and named in the table.
set -uo pipefail
cd "$(dirname "$0")/.."

runs=20 busy=$(nproc) regex=.
while getopts n:b:R: opt; do
  case $opt in
    n) runs=$OPTARG ;;
    b) busy=$OPTARG ;;
    R) regex=$OPTARG ;;
    *) sed -n '2,12p' "$0" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build/win64 build/win32)

loops=()
stop_loops() {
  for pid in "${loops[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${loops[@]}"; do wait "$pid" 2>/dev/null; done
  loops=()
}
current_build=
cleanup() {
  stop_loops
  [ -z "$current_build" ] || ctest --test-dir "$current_build" -R '^wine_env_stop$' >/dev/null 2>&1
}
trap cleanup EXIT
trap 'exit 130' INT TERM

CORVANE_WINE_SCRIPTS=$PWD/cmake . cmake/wine-loader.sh
runner_of() {
  case $1 in
    *win32*) if wine_needs_qemu; then echo "i686 under qemu-i386"; else echo "i686 under Wine"; fi ;;
    *) echo "x86-64 under Wine" ;;
  esac
}

for ((i = 0; i < busy; i++)); do
  sh -c 'while :; do :; done' &
  loops+=($!)
done
echo "stress: $busy busy loops on $(nproc) processors; $runs runs of each program"

results=()
start_all=$(date +%s)
for build in "${builds[@]}"; do
  [ -f "$build/CTestTestfile.cmake" ] || { echo "stress: $build is not a configured build" >&2; exit 1; }
  # The tests labelled `window` but the fixtures that start and stop things.
  mapfile -t programs < <(ctest --test-dir "$build" --show-only=json-v1 | python3 -c '
import json, re, sys
for test in json.load(sys.stdin)["tests"]:
    props = {p["name"]: p["value"] for p in test.get("properties", [])}
    if "window" in props.get("LABELS", []) and not props.get("DISABLED") and \
       "FIXTURES_SETUP" not in props and "FIXTURES_CLEANUP" not in props and re.search(sys.argv[1], test["name"]):
        print(test["name"])' "$regex")
  logs=$build/stress
  rm -rf "$logs"
  mkdir -p "$logs"
  echo "stress: $build ($(runner_of "$build")): ${programs[*]}"
  current_build=$build
  ctest --test-dir "$build" -R '^wine_env_start$' >"$logs/wine_env_start.log" 2>&1 ||
    { cat "$logs/wine_env_start.log" >&2; exit 1; }
  for program in "${programs[@]}"; do
    failures=0 failed_runs=() seconds=0 skipped=0
    for ((run = 1; run <= runs; run++)); do
      t0=$(date +%s)
      log=$logs/$program-$run.log
      if ctest --test-dir "$build" -R "^$program\$" -FS wine_env -FC wine_env --output-on-failure >"$log" 2>&1 &&
         grep -q '100% tests passed' "$log"; then
        if grep -q 'did not run' "$log"; then skipped=$((skipped + 1)); else rm -f "$log"; fi
      else
        failures=$((failures + 1))
        failed_runs+=("$run")
      fi
      seconds=$((seconds + $(date +%s) - t0))
    done
    line=$(printf '%-8s %-32s runs %3d  failures %3d  mean %4d s' "$(basename "$build")" "$program" "$runs" \
           "$failures" $((seconds / runs)))
    [ "$skipped" = 0 ] || line+="  not run $skipped"
    [ "$failures" = 0 ] || line+="  (runs ${failed_runs[*]}: $logs/$program-RUN.log)"
    echo "$line"
    results+=("$line")
  done
  ctest --test-dir "$build" -R '^wine_env_stop$' >/dev/null 2>&1
  current_build=
done
stop_loops

echo
echo "stress: $busy busy loops, $runs runs each, $(( ($(date +%s) - start_all) / 60 )) min in all"
printf '%s\n' "${results[@]}"
