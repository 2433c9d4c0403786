#!/usr/bin/env bash
# Runs every libFuzzer target of the `fuzz` preset for a fixed time and
# prints, for each one, its executions, its final coverage and whether it
# stopped on a fault.
#
#   bench/fuzz.sh [seconds-per-target] [targets-at-once] [target...]
#
# Defaults: 60 s per target, half the processors at once, every target
# (name them as fuzz_advance or advance to run only some). The corpus that a
# run grows is kept in <build>/fuzz-runs/<target>/corpus and reused by the
# next run; a crash, leak or mismatch leaves its input in
# <build>/fuzz-runs/<target>/ (crash-*, leak-*, timeout-*) and its report
# in the log beside it. Set CORVANE_FUZZ_BUILD to use another build
# directory than build/fuzz. Exits 1 when any target found a fault.
set -euo pipefail

seconds=${1:-60}
jobs=${2:-$(( $(nproc) / 2 > 0 ? $(nproc) / 2 : 1 ))}
shift $(( $# < 2 ? $# : 2 ))
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_FUZZ_BUILD:-$root/build/fuzz}

cd "$root"
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" --target fuzzers

runs=$build/fuzz-runs
targets=()
if [ $# -gt 0 ]; then
  for name in "$@"; do targets+=("fuzz_${name#fuzz_}"); done
else
  for exe in "$build"/fuzz/fuzz_*; do
    if [ -f "$exe" ] && [ -x "$exe" ]; then targets+=("$(basename "$exe")"); fi
  done
fi
[ ${#targets[@]} -gt 0 ] || { echo "fuzz.sh: no fuzz targets in $build/fuzz" >&2; exit 1; }
for target in "${targets[@]}"; do
  [ -x "$build/fuzz/$target" ] || { echo "fuzz.sh: no fuzz target $target in $build/fuzz" >&2; exit 1; }
done

run_one() {
  local target=$1 dir=$runs/$1
  local exe=$build/fuzz/$target seeds=$root/fuzz/corpus/${target#fuzz_}
  local options=()
  read -r -a options < "$exe.options" || true
  mkdir -p "$dir/corpus"
  # The first corpus folder receives the new inputs; the seeds stay as they are.
  local status=0
  "$exe" "${options[@]}" -max_total_time="$seconds" -timeout=30 -print_final_stats=1 \
    -artifact_prefix="$dir/" "$dir/corpus" "$seeds" >"$dir/log" 2>&1 || status=$?
  echo "$status" >"$dir/status"
}

echo "fuzz.sh: ${#targets[@]} targets, ${seconds} s each, ${jobs} at once"
for target in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  rm -f "$runs/$target/status"
  run_one "$target" &
done
wait

failed=0
printf '%-22s %12s %9s %7s %7s %14s  %s\n' target executions exec/s cov ft corpus result
for target in "${targets[@]}"; do
  dir=$runs/$target
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n1)
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -n1)
  last=$(grep -E '^#[0-9]+[[:space:]]+[A-Z]+[[:space:]]+cov: ' "$dir/log" | tail -n1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  corp=$(sed -n 's/.* corp: \([^ ]*\).*/\1/p' <<<"$last")
  status=$(cat "$dir/status" 2>/dev/null || echo '?')
  if [ "$status" = 0 ]; then
    result=ok
  else
    result="FAULT (exit $status), see $dir/log"
    failed=1
  fi
  printf '%-22s %12s %9s %7s %7s %14s  %s\n' "$target" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$result"
done
exit $failed
