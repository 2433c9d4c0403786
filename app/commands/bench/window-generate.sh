#!/bin/sh
# Benchmark of the generate command through the real window under Wine:
# generates QUANTITY entries (default 1000, 1000000 and 10000000) from the
# window and reports the wall time from OK in the save dialog to the
# completion message, and the peak memory of the Corvane.exe process: VmHWM
# (peak resident set) read from /proc, and the PeakWorkingSetSize that Wine
# reports. The 1000 entries show the fixed time of Wine's dialog.
#
#   app/commands/bench/window-generate.sh BUILD_DIR [QUANTITY...]
#   e.g. app/commands/bench/window-generate.sh build/win32
set -eu
build=$(cd "${1:?usage: window-generate.sh BUILD_DIR [QUANTITY...]}" && pwd)
shift
[ $# -gt 0 ] || set -- 1000 1000000 10000000
src=$(cd "$(dirname "$0")/../../.." && pwd)
exe=$build/app/commands/bench/window_generate.exe
[ -f "$exe" ] || { echo "build $exe first (cmake --build $build)" >&2; exit 1; }

state=$build/bench-wine-env
export CORVANE_WINE_STATE=$state
"$src/cmake/wine-env.sh" start "$state" >/dev/null
trap '"$src/cmake/wine-env.sh" stop "$state"' EXIT
prefix=$state/prefix
work=$build/bench-output
mkdir -p "$work"

# The Unix pid of the Corvane.exe that runs in this benchmark's prefix.
corvane_pid() {
  for p in $(pgrep -f 'Corvane\.exe' || true); do
    if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$prefix"; then
      echo "$p"; return
    fi
  done
}

for n in "$@"; do
  "$src/cmake/wine-run.sh" "$exe" "$n" "$work/out-$n.txt" >"$work/run-$n.log" 2>&1 &
  driver=$!
  hwm=0 pid=
  while kill -0 "$driver" 2>/dev/null; do
    [ -n "$pid" ] && [ -d "/proc/$pid" ] || pid=$(corvane_pid)
    if [ -n "$pid" ]; then
      v=$(awk '/^VmHWM:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
      [ -n "$v" ] && [ "$v" -gt "$hwm" ] && hwm=$v
    fi
    sleep 0.2
  done
  wait "$driver" || { cat "$work/run-$n.log" >&2; exit 1; }
  echo "$(grep '^quantity' "$work/run-$n.log"), VmHWM ${hwm} KiB"
done
