#!/usr/bin/env bash
# Opens Corvane.exe from a Windows build under Wine, with code page 936.
#   app/window/run-window.sh [--dpi N] BUILD_DIR
# With a DISPLAY it simply runs the program. Without one it starts a virtual
# display (Xvfb), opens the window there, saves a screenshot as
# BUILD_DIR/screenshots/window.png (window-dpiN.png with --dpi) and says so;
# then it keeps the window open until Enter or Ctrl-C on a terminal, or closes
# it right away otherwise.
# --dpi N sets the display scale, in dots per inch (96 is 100 %, 120 is
# 125 %, 144 is 150 %, 192 is 200 %), in a Wine prefix kept for that scale.
set -euo pipefail
usage="usage: run-window.sh [--dpi N] BUILD_DIR"
dpi=
while [ $# -gt 0 ]; do
  case $1 in
    --dpi) dpi=${2:?$usage}; shift 2 ;;
    --dpi=*) dpi=${1#--dpi=}; shift ;;
    -*) echo "$usage" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ -n "$dpi" ]; then
  case $dpi in
    '' | *[!0-9]*) echo "run-window: --dpi takes a whole number, such as 96, 120, 144 or 192" >&2; exit 2 ;;
  esac
  [ "$dpi" -ge 48 ] && [ "$dpi" -le 480 ] || { echo "run-window: --dpi $dpi is outside 48 to 480" >&2; exit 2; }
fi
build=${1:?$usage}
exe=$build/app/window/Corvane.exe
[ -f "$exe" ] || { echo "run-window: $exe not found; build the win32 or win64 preset first" >&2; exit 1; }
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "$build" && pwd)
run=$root/cmake/wine-run.sh

suffix=${dpi:+-dpi$dpi}
# Sets the display scale of the prefix before the program starts; Wine reads
# it when a program starts.
set_dpi() {
  [ -n "$dpi" ] || return 0
  "$run" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
}

if [ -n "${DISPLAY:-}" ]; then
  # A Wine prefix of its own next to the build; no private display.
  export CORVANE_WINE_STATE=$build/run-window/desktop$suffix
  mkdir -p "$CORVANE_WINE_STATE"
  set_dpi
  exec "$run" "$exe"
fi

export CORVANE_WINE_STATE=$build/run-window/xvfb$suffix
app=
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null || true
  "$root/cmake/wine-env.sh" stop "$CORVANE_WINE_STATE" >/dev/null 2>&1 || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

echo "run-window: no DISPLAY; starting a virtual display"
"$root/cmake/wine-env.sh" start "$CORVANE_WINE_STATE" >/dev/null
DISPLAY=$(cat "$CORVANE_WINE_STATE/display"); export DISPLAY
# Without a window manager, let Wine draw the window frames itself.
"$run" reg add 'HKCU\Software\Wine\X11 Driver' /v Decorated /t REG_SZ /d N /f >/dev/null 2>&1 || true
set_dpi

"$run" "$exe" &
app=$!

wid=
for _ in $(seq 300); do
  wid=$(xdotool search --onlyvisible --name '^Corvane$' 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
  kill -0 "$app" 2>/dev/null || { echo "run-window: Corvane.exe ended early" >&2; exit 1; }
  sleep 0.2
done
[ -n "$wid" ] || { echo "run-window: the window did not appear" >&2; exit 1; }

# Take the picture once the banner (teal) has been painted: at 100 % its
# left edge, at larger scales further in (the name stands between).
shot=$build/screenshots/window$suffix.png
mkdir -p "$(dirname "$shot")"
for _ in $(seq 300); do
  import -window "$wid" "$shot" 2>/dev/null &&
    [ "$(convert "$shot" -format '%[fx:(p{20,60}.b>0.3 && p{20,60}.r<0.2) || (p{60,60}.b>0.3 && p{60,60}.r<0.2)]' info: 2>/dev/null)" = 1 ] && break
  sleep 0.2
done
echo "run-window: Corvane is running on the virtual display $DISPLAY"
echo "run-window: screenshot saved to $shot"

if [ -t 0 ]; then
  echo "run-window: press Enter (or Ctrl-C) to close the window"
  while kill -0 "$app" 2>/dev/null; do
    if read -r -t 1; then break; fi
  done
else
  echo "run-window: not on a terminal; closing the window"
fi
