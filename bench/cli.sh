#!/usr/bin/env bash
# Benchmarks the command-line tool corvane by hand (not part of CTest):
#   1. generate 10,000,000 entries into a file, against cat copying a file of
#      the same bytes into the same folder;
#   2. the peak memory of generate at 1,000,000 and 10,000,000 entries;
#   3. complete of a 1,000,000-line file, against cat copying that file;
#   4. info --json on 1,000,000 identifiers from standard input (half IMEI,
#      half MEID, each MEID with its SHA-1 pseudo-ESN), and its peak memory
#      against 4,000,000;
#   5. check --duplicates of a 10,000,000-line file with 10,000 duplicates,
#      against LC_ALL=C sort -S 50% --parallel=$(nproc) FILE | uniq -d, and
#      its peak memory at 10,000,000 and 100,000,000 identifiers (the second
#      file takes 1.7 GB; SKIP_100M=1 leaves it out). The duplicate finder
#      alone, without reading files: build/native/cli/bench/duplicate_bench
#      10000000 (and 100000000), from the native preset.
# Every time is the best of $RUNS runs, measured with nanosecond wall clock
# around /usr/bin/time, which reports the peak resident set size.
#
# Usage: bench/cli.sh [CORVANE]    (default: builds build/bench-cli natively)
# Environment: RUNS (default 3), BENCH_DIR (default build/bench-cli-work).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-3}
work=${BENCH_DIR:-$root/build/bench-cli-work}

if [ $# -ge 1 ]; then
  corvane=$(realpath "$1")
else
  cmake -S "$root" --preset native -B "$root/build/bench-cli" -DBUILD_TESTING=OFF -DCORVANE_BENCHMARKS=OFF >/dev/null
  cmake --build "$root/build/bench-cli" --target corvane >/dev/null
  corvane=$root/build/bench-cli/cli/corvane
fi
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
echo "runs:    best of $runs"
echo

# 1. generate 10,000,000 against cat.
gen=(generate --start 35145805000001 --count 10000000 -o gen.txt)
measure /dev/null gen.txt "$corvane" "${gen[@]}"
gen_s=$best_s gen_kib=$peak_kib
measure copy.txt copy.txt cat gen.txt
cat_s=$best_s
bytes=$(wc -c <gen.txt)
cmp -s gen.txt copy.txt || { echo "copy differs" >&2; exit 1; }
echo "1. corvane ${gen[*]}"
echo "     $gen_s s, peak $gen_kib KiB, $bytes bytes"
echo "   cat gen.txt > copy.txt"
echo "     $cat_s s"
echo "   ratio generate/cat: $(ratio "$gen_s" "$cat_s") (goal: at most 1.5)"
# For reference: cat copies inside the kernel (copy_file_range) where it
# can; dd copies through user memory with read and write, as any program
# that produces its bytes must.
measure /dev/null dd-copy.txt dd if=gen.txt of=dd-copy.txt bs=1M status=none
dd_s=$best_s
echo "   reference: dd if=gen.txt of=dd-copy.txt bs=1M: $dd_s s; ratio generate/dd: $(ratio "$gen_s" "$dd_s")"
echo

# 2. peak memory at 1,000,000 and 10,000,000.
measure /dev/null mem1.txt "$corvane" generate --start 35145805000001 --count 1000000 -o mem1.txt
small_kib=$peak_kib
measure /dev/null mem10.txt "$corvane" generate --start 35145805000001 --count 10000000 -o mem10.txt
large_kib=$peak_kib
diff_kib=$((large_kib - small_kib))
echo "2. corvane generate --start 35145805000001 --count 1000000 -o mem1.txt:   peak $small_kib KiB"
echo "   corvane generate --start 35145805000001 --count 10000000 -o mem10.txt: peak $large_kib KiB"
echo "   difference: $diff_kib KiB (goal: within 1024 KiB)"
echo

# 3. complete of a 1,000,000-line file of bodies against cat.
"$corvane" generate --start 35145805000001 --count 1000000 | sed 's/.\r$/\r/' >bodies.txt
measure /dev/null completed.txt "$corvane" complete bodies.txt -o completed.txt
complete_s=$best_s complete_kib=$peak_kib
measure bodies-copy.txt bodies-copy.txt cat bodies.txt
copy_s=$best_s
cmp -s completed.txt mem1.txt || { echo "complete differs from generate" >&2; exit 1; }
echo "3. corvane complete bodies.txt -o completed.txt   ($(wc -l <bodies.txt) lines, $(wc -c <bodies.txt) bytes)"
echo "     $complete_s s, peak $complete_kib KiB"
echo "   cat bodies.txt > bodies-copy.txt"
echo "     $copy_s s"
echo "   ratio complete/cat: $(ratio "$complete_s" "$copy_s") (goal: at most 2)"
measure /dev/null bodies-dd.txt dd if=bodies.txt of=bodies-dd.txt bs=1M status=none
dd_s=$best_s
echo "   reference: dd if=bodies.txt of=bodies-dd.txt bs=1M: $dd_s s; ratio complete/dd: $(ratio "$complete_s" "$dd_s")"

echo

# 4. info --json on 1,000,000 identifiers from standard input.
"$corvane" generate --start 35145805000001 --count 500000 >ids.txt
"$corvane" generate --start A0000000000000 --meid --step 7919 --count 500000 >>ids.txt
measure info.json info.json sh -c "\"\$1\" info --json <ids.txt" sh "$corvane"
info_s=$best_s info_kib=$peak_kib
[ "$(wc -l <info.json)" -eq 1000000 ] || { echo "info gave $(wc -l <info.json) lines" >&2; exit 1; }
grep -q '"valid":false' info.json && { echo "info found an invalid identifier" >&2; exit 1; }
for _ in 1 2 3 4; do cat ids.txt; done >ids4.txt
measure info4.json info4.json sh -c "\"\$1\" info --json <ids4.txt" sh "$corvane"
info4_kib=$peak_kib
echo "4. corvane info --json <ids.txt   (1,000,000 identifiers: 500,000 IMEI, 500,000 MEID)"
echo "     $info_s s, peak $info_kib KiB"
echo "   corvane info --json <ids4.txt  (4,000,000 identifiers): peak $info4_kib KiB"
echo "   difference: $((info4_kib - info_kib)) KiB (goal: flat)"
measure info-pipe.json info-pipe.json sh -c "cat ids.txt | \"\$1\" info --json" sh "$corvane"
echo "   cat ids.txt | corvane info --json (through a pipe): $best_s s, peak $peak_kib KiB"

echo

# 5. check --duplicates against sort | uniq -d. The list is two stations'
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
echo "5. corvane check --duplicates dups10.txt   (10,000,000 lines, 10,000 duplicates)"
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
