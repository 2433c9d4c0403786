#!/bin/sh
# Prepares or tears down the environment of the Windows tests:
#   wine-env.sh start STATE   start a private Xvfb display and boot a Wine prefix
#   wine-env.sh stop STATE    stop the display and the prefix's wineserver
# STATE is a folder; `display` in it names the display for wine-run.sh.
set -eu
cmd=$1 state=$2
. "$(dirname "$0")/wine-loader.sh"
export WINEPREFIX="$state/prefix" WINEDEBUG=-all LC_ALL=zh_CN.UTF-8
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"

case $cmd in
start)
  mkdir -p "$state"
  if [ -s "$state/xvfb.pid" ] && kill -0 "$(cat "$state/xvfb.pid")" 2>/dev/null \
     && [ -s "$state/display" ]; then
    :
  else
    rm -f "$state/display" "$state/displayno"
    # -displayfd picks a free display and writes its number once it is ready.
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
      3>"$state/displayno" </dev/null >"$state/xvfb.log" 2>&1 &
    echo $! >"$state/xvfb.pid"
    i=0
    until [ -s "$state/displayno" ]; do
      i=$((i + 1)); [ $i -le 600 ] || { echo "Xvfb did not start" >&2; exit 1; }
      sleep 0.1
    done
    echo ":$(tr -d '\n' <"$state/displayno")" >"$state/display"
  fi
  DISPLAY=$(cat "$state/display"); export DISPLAY
  "$WINE" wineboot -i </dev/null >"$state/wineboot.log" 2>&1
  echo "wine-env: prefix $WINEPREFIX on display $DISPLAY"
  ;;
stop)
  [ -d "$state/prefix" ] && wineserver -k 2>/dev/null || true
  if [ -s "$state/xvfb.pid" ]; then kill "$(cat "$state/xvfb.pid")" 2>/dev/null || true; fi
  rm -f "$state/xvfb.pid" "$state/display" "$state/displayno"
  ;;
*) echo "usage: wine-env.sh start|stop STATE" >&2; exit 2 ;;
esac
