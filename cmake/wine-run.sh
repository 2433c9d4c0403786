#!/bin/sh
# Runs a Windows program under Wine with the ANSI code page 936 (GBK), or
# the locale that CORVANE_WINE_LOCALE names.
# The Wine prefix and the X display live in CORVANE_WINE_STATE, which
# `wine-env.sh start` prepares; without it a per-user default is used.
. "$(dirname "$0")/wine-loader.sh"
state=${CORVANE_WINE_STATE:-${TMPDIR:-/tmp}/corvane-wine-$(id -u)}
export WINEPREFIX="${WINEPREFIX:-$state/prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}"
# CORVANE_WINE_LOCALE sets another system locale, from which Wine takes the
# ANSI code page (en_US.UTF-8: 1252, ja_JP.UTF-8: 932, hi_IN.UTF-8: 65001),
# and CORVANE_WINE_UI_LOCALE the locale of the user-interface language.
if [ -n "${CORVANE_WINE_LOCALE:-}" ]; then
  unset LC_ALL LANGUAGE LC_CTYPE LC_COLLATE LC_NUMERIC LC_TIME LC_MONETARY LC_MESSAGES
  export LANG="$CORVANE_WINE_LOCALE" LC_MESSAGES="${CORVANE_WINE_UI_LOCALE:-$CORVANE_WINE_LOCALE}"
else
  export LC_ALL=zh_CN.UTF-8
fi
if [ -s "$state/display" ]; then
  DISPLAY=$(cat "$state/display"); export DISPLAY
fi
exec "$WINE" "$@"
