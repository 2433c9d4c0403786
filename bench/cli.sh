#!/usr/bin/env bash
# Benchmarks the command-line tool corvane by hand (not part of CTest):
#   1. each command against cat and against dd bs=1M on the same bytes,
#      on one processor (taskset), with the files in the page cache: the
#      three run one after the other, RUNS times, and the table gives the
#      medians and the medians of the ratios within each round:
#        generate --count 10000000 -o new.txt   against  cat gen.txt > copy.txt
#        generate --count 10000000 > /dev/null  against  cat gen.txt > /dev/null
#        complete BODIES -o new.txt             against  cat BODIES > copy.txt
#        complete BODIES > /dev/null            against  cat BODIES > /dev/null
#        check LIST                             against  cat LIST > /dev/null
#        info --json <ids.txt > /dev/null       against  cat ids.txt > /dev/null
#      (and the same with dd bs=1M in place of cat). Each input comes in
#      two kinds, as the system holds a file written in one write and one
#      written in small pieces differently: BODIES is bodies-one.txt (one
#      write) and bodies-sed.txt (written by sed, a line at a time through
#      its buffer), 10,000,000 bodies with CR LF; LIST is gen.txt (written
#      by generate in chunks) and gen-sed.txt (by sed), 10,000,000
#      identifiers; ids.txt: 1,000,000 identifiers, half IMEI, half MEID;
#   2. the peak memory of generate, complete and check at 1,000,000 and
#      100,000,000 lines (the second file takes 1.7 GB; SKIP_100M=1 takes
#      10,000,000);
#   3. info --json on 1,000,000 and 4,000,000 identifiers: peak memory;
#   4. check --duplicates of a 10,000,000-line file with 10,000 duplicates,
#      against LC_ALL=C sort -S 50% --parallel=$(nproc) FILE | uniq -d, and
#      its peak memory at 10,000,000 and 100,000,000 identifiers (SKIP_100M=1
#      leaves the second out). The duplicate finder alone, without reading
#      files: build/native/cli/bench/duplicate_bench 10000000 (and 100000000),
#      from the native preset.
# Times are wall times, with nanosecond clocks, around /usr/bin/time, which
# reports the peak resident set size.
#
# Usage: bench/cli.sh [CORVANE]    (default: builds build/bench-cli natively)
# Environment: RUNS (default 7), CPU (the processor to run on, default the
# last one), TIMES=cpu (section 1 compares processor times, user and
# system, rather than wall times: steadier on a loaded machine), BENCH_DIR (default build/bench-cli-work), RATIOS_ONLY=1 (stop
# after the table of section 1), BASELINE (another build of corvane, run
# interleaved in section 1 for a before-and-after table).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-7}
cpu=${CPU:-$(( $(nproc) - 1 ))}
work=${BENCH_DIR:-$root/build/bench-cli-work}

if [ $# -ge 1 ]; then
  corvane=$(realpath "$1")
else
  cmake -S "$root" --preset native -B "$root/build/bench-cli" -DBUILD_TESTING=OFF -DCORVANE_BENCHMARKS=OFF >/dev/null
  cmake --build "$root/build/bench-cli" --target corvane >/dev/null
  corvane=$root/build/bench-cli/cli/corvane
fi
baseline=
[ -z "${BASELINE:-}" ] || baseline=$(realpath "$BASELINE")
[ -x /usr/bin/time ] || { echo "bench/cli.sh: /usr/bin/time is missing (apt-get install time)" >&2; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cd "$work"

# measure OUT FILE COMMAND...: runs COMMAND $runs times (stdout to OUT) and
# sets best_s (the least wall time, seconds) and peak_kib (the largest peak
# RSS). FILE, the file that COMMAND writes, is removed before every run, so
# each run creates its file afresh rather than truncating a large one.
measure() {
  local out=$1 file=$2
  shift 2
  best_s= peak_kib=0
  for _ in $(seq "$runs"); do
    local start end rss
    rm -f "$file"
    sync -f . 2>/dev/null || true
    start=$(date +%s%N)
    /usr/bin/time -f '%M' -o time.txt "$@" >"$out"
    end=$(date +%s%N)
    rss=$(tail -n 1 time.txt)
    local s
    s=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
    if [ -z "$best_s" ] || awk -v x="$s" -v y="$best_s" 'BEGIN { exit !(x < y) }'; then best_s=$s; fi
    if [ "$rss" -gt "$peak_kib" ]; then peak_kib=$rss; fi
  done
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "corvane: $corvane"
echo "folder:  $work ($(df -T . | awk 'NR == 2 { print $2 }'))"
echo "runs:    $runs rounds (section 1), best of $runs (sections 3 and 4); load: $(cut -d" " -f1-3 /proc/loadavg)"
echo

# once FILE COMMAND...: one run of COMMAND (a shell command line) on
# processor $cpu, its output file FILE removed first; sets run_s to its
# wall time, or with TIMES=cpu to the processor time (user and system) of
# the command and its children.
once() {
  local file=$1 start end
  rm -f "$file"
  sync -f . 2>/dev/null || true
  local TIMEFORMAT='%3U %3S'  # bash's own clock of the children, to the millisecond
  start=$(date +%s%N)
  { time taskset -c "$cpu" sh -c "$2" 2>&3; } 3>&2 2>once-time.txt
  end=$(date +%s%N)
  if [ "${TIMES:-wall}" = cpu ]; then
    run_s=$(awk '{ printf "%.4f", $1 + $2 }' once-time.txt)
  else
    run_s=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
  fi
}

median() { sort -g | awk '{ v[NR] = $1 } END { printf "%.3f", NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# pair NAME COMMAND INPUT SINK: $runs rounds of COMMAND (which writes
# new.txt or nothing), then cat INPUT >SINK, then dd if=INPUT of=SINK bs=1M;
# prints the medians and the medians of the ratios within each round. With
# BASELINE set, each round starts with the same command with $BASELINE in
# place of corvane, and its median and its median ratio to dd come first.
pair() {
  local name=$1 command=$2 input=$3 sink=$4 times=() cats=() dds=() to_cat=() to_dd=() olds=() old_ratios=()
  for _ in $(seq "$runs"); do
    if [ -n "$baseline" ]; then
      once new.txt "${command/#$c /$baseline }"; olds+=("$run_s")
    fi
    once new.txt "$command"; times+=("$run_s")
    once copy.txt "cat $input >$sink"; cats+=("$run_s")
    once copy.txt "dd if=$input of=$sink bs=1M status=none"; dds+=("$run_s")
    to_cat+=("$(ratio "${times[-1]}" "${cats[-1]}")")
    to_dd+=("$(ratio "${times[-1]}" "${dds[-1]}")")
    [ -z "$baseline" ] || old_ratios+=("$(ratio "${olds[-1]}" "${dds[-1]}")")
  done
  local before=""
  if [ -n "$baseline" ]; then
    before=$(printf '%8s s %6s  ' "$(printf '%s\n' "${olds[@]}" | median)" "$(printf '%s\n' "${old_ratios[@]}" | median)")
  fi
  printf '%-40s %s%8s s %8s s %6s %8s s %6s\n' "$name" "$before" "$(printf '%s\n' "${times[@]}" | median)" \
    "$(printf '%s\n' "${cats[@]}" | median)" "$(printf '%s\n' "${to_cat[@]}" | median)" \
    "$(printf '%s\n' "${dds[@]}" | median)" "$(printf '%s\n' "${to_dd[@]}" | median)"
}

"$corvane" generate --start 35145805000001 --count 10000000 -o gen.txt
sed '' gen.txt >gen-sed.txt
"$corvane" generate --start 35145805000001 --count 10000000 | sed 's/.\r$/\r/' >bodies-sed.txt
dd if=bodies-sed.txt of=bodies-one.txt bs=256M iflag=fullblock status=none
"$corvane" generate --start 35145805000001 --count 500000 >ids.txt
"$corvane" generate --start A0000000000000 --meid --step 7919 --count 500000 >>ids.txt
for bodies in bodies-one.txt bodies-sed.txt; do
  "$corvane" complete "$bodies" -o new.txt
  cmp -s new.txt gen.txt || { echo "complete $bodies differs from generate" >&2; exit 1; }
done
cat gen.txt gen-sed.txt bodies-one.txt bodies-sed.txt ids.txt >/dev/null  # into the page cache

echo "1. against cat and dd bs=1M on the same bytes, processor $cpu, medians of $runs rounds, ${TIMES:-wall} times"
echo "   (gen.txt $(wc -c <gen.txt) bytes, bodies-*.txt $(wc -c <bodies-one.txt) bytes, ids.txt $(wc -c <ids.txt) bytes)"
if [ -n "$baseline" ]; then
  echo "   baseline: $baseline, run first in each round"
  printf '%-40s %10s %6s  %10s %10s %6s %10s %6s\n' "corvane" "baseline" "/dd" "corvane" "cat" "/cat" "dd" "/dd"
else
  printf '%-40s %10s %10s %6s %10s %6s\n' "corvane" "corvane" "cat" "/cat" "dd" "/dd"
fi
c=$corvane
pair "generate --count 10000000 -o new.txt" "$c generate --start 35145805000001 --count 10000000 -o new.txt" \
  gen.txt copy.txt
pair "generate --count 10000000 > /dev/null" "$c generate --start 35145805000001 --count 10000000 >/dev/null" \
  gen.txt /dev/null
for bodies in bodies-one.txt bodies-sed.txt; do
  pair "complete $bodies -o new.txt" "$c complete $bodies -o new.txt" "$bodies" copy.txt
done
for bodies in bodies-one.txt bodies-sed.txt; do
  pair "complete $bodies > /dev/null" "$c complete $bodies >/dev/null" "$bodies" /dev/null
done
for list in gen.txt gen-sed.txt; do
  pair "check $list" "$c check $list >/dev/null" "$list" /dev/null
done
pair "info --json <ids.txt > /dev/null" "$c info --json <ids.txt >/dev/null" ids.txt /dev/null
echo "   goals: complete -o at most 1.5 of dd; check at most 3 of cat; generate -o at most 1.15 of cat"
echo "   load at the end: $(cut -d" " -f1-3 /proc/loadavg)"
rm -f new.txt copy.txt gen-sed.txt bodies-one.txt bodies-sed.txt
[ "${RATIOS_ONLY:-0}" != 1 ] || exit 0
echo

# 2. peak memory of generate, complete and check at 1,000,000 and 100,000,000 lines.
large=100000000
[ "${SKIP_100M:-0}" != 1 ] || large=10000000
runs=1
for count in 1000000 "$large"; do
  measure /dev/null mem.txt "$corvane" generate --start 35145805000001 --count "$count" -o mem.txt
  gen_kib=$peak_kib
  sed 's/.\r$/\r/' mem.txt >mem-bodies.txt
  measure /dev/null mem-out.txt "$corvane" complete mem-bodies.txt -o mem-out.txt
  complete_kib=$peak_kib
  measure /dev/null mem-out.txt "$corvane" check mem.txt
  echo "2. $count lines: generate peak $gen_kib KiB, complete peak $complete_kib KiB, check peak $peak_kib KiB"
  rm -f mem.txt mem-bodies.txt mem-out.txt
done
echo "   goal: the same peak (within 1024 KiB) at both counts"
runs=${RUNS:-7}
echo

# 3. info --json on 1,000,000 identifiers from standard input.
measure info.json info.json sh -c "\"\$1\" info --json <ids.txt" sh "$corvane"
info_s=$best_s info_kib=$peak_kib
[ "$(wc -l <info.json)" -eq 1000000 ] || { echo "info gave $(wc -l <info.json) lines" >&2; exit 1; }
grep -q '"valid":false' info.json && { echo "info found an invalid identifier" >&2; exit 1; }
for _ in 1 2 3 4; do cat ids.txt; done >ids4.txt
measure info4.json info4.json sh -c "\"\$1\" info --json <ids4.txt" sh "$corvane"
info4_kib=$peak_kib
echo "3. corvane info --json <ids.txt   (1,000,000 identifiers: 500,000 IMEI, 500,000 MEID)"
echo "     $info_s s, peak $info_kib KiB"
echo "   corvane info --json <ids4.txt  (4,000,000 identifiers): peak $info4_kib KiB"
echo "   difference: $((info4_kib - info_kib)) KiB (goal: flat)"
measure info-pipe.json info-pipe.json sh -c "cat ids.txt | \"\$1\" info --json" sh "$corvane"
echo "   cat ids.txt | corvane info --json (through a pipe): $best_s s, peak $peak_kib KiB"

echo

# 4. check --duplicates against sort | uniq -d. The list is two stations'
# ranges that overlap by 10,000 identifiers. check exits with 1 when it
# finds duplicates, which is the expected outcome here.
rm -f -- *.txt *.json
"$corvane" generate --start 35145805000001 --count 9990000 -o dups10.txt
"$corvane" generate --start 35145805500001 --count 10000 >>dups10.txt
check_dups=(sh -c '"$0" check --duplicates "$1"; [ $? -eq 1 ]' "$corvane")
measure dups.txt dups.txt "${check_dups[@]}" dups10.txt
dups_s=$best_s dups_kib=$peak_kib
found=$(grep -c 'duplicate of' dups.txt || true)
sort_uniq=(sh -c 'LC_ALL=C sort -S 50% --parallel="$(nproc)" "$0" | uniq -d' dups10.txt)
measure uniq.txt uniq.txt "${sort_uniq[@]}"
sort_s=$best_s sort_kib=$peak_kib
[ "$found" -eq 10000 ] && [ "$(wc -l <uniq.txt)" -eq 10000 ] ||
  { echo "check found $found duplicates, sort | uniq -d $(wc -l <uniq.txt)" >&2; exit 1; }
echo "4. corvane check --duplicates dups10.txt   (10,000,000 lines, 10,000 duplicates)"
echo "     $dups_s s, peak $dups_kib KiB ($(awk -v k="$dups_kib" 'BEGIN { printf "%.1f", k * 1024 / 1e7 }') bytes an identifier; goal: at most 16)"
echo "   LC_ALL=C sort -S 50% --parallel=$(nproc) dups10.txt | uniq -d"
echo "     $sort_s s, peak $sort_kib KiB (its largest process)"
echo "   ratio sort/check: $(ratio "$sort_s" "$dups_s") (goal: at least 5)"
if [ "${SKIP_100M:-0}" != 1 ]; then
  "$corvane" generate --start 35145800000001 --count 99990000 -o dups100.txt
  "$corvane" generate --start 35145805500001 --count 10000 >>dups100.txt
  rm -f dups10.txt
  runs=1 measure dups.txt dups.txt "${check_dups[@]}" dups100.txt
  echo "   corvane check --duplicates dups100.txt (100,000,000 lines): $best_s s, peak $peak_kib KiB" \
       "($(awk -v k="$peak_kib" 'BEGIN { printf "%.1f", k * 1024 / 1e8 }') bytes an identifier; goal: at most 16)"
fi

rm -rf "$work"
