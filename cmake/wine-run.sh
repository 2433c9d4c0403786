#!/bin/sh
# Runs a Windows program under Wine with the ANSI code page 936 (GBK).
# The Wine prefix and the X display live in CORVANE_WINE_STATE, which
# `wine-env.sh start` prepares; without it a per-user default is used.
. "$(dirname "$0")/wine-loader.sh"
state=${CORVANE_WINE_STATE:-${TMPDIR:-/tmp}/corvane-wine-$(id -u)}
export WINEPREFIX="${WINEPREFIX:-$state/prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}"
export LC_ALL=zh_CN.UTF-8
if [ -s "$state/display" ]; then
  DISPLAY=$(cat "$state/display"); export DISPLAY
fi
exec "$WINE" "$@"
