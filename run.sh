#!/usr/bin/env bash
# Builds everything and opens the Corvane window under Wine with code page
# 936. Without a display it starts a virtual one and saves a screenshot.
#   ./run.sh [--dpi N]   N: the display scale in DPI (96, 120, 144, 192, ...)
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/setup
for preset in native win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
# The i686 program is the one shipped. A machine that runs no 32-bit
# programs runs it under qemu-i386 (cmake/wine-qemu.sh), which .ci/setup
# fetched; only without that does it open the x86-64 build.
CORVANE_WINE_SCRIPTS=cmake
. cmake/wine-loader.sh
if wine_runs_win32; then
  exec app/window/run-window.sh "$@" build/win32
fi
echo "run: this machine cannot run 32-bit programs; opening the x86-64 build"
exec app/window/run-window.sh "$@" build/win64
