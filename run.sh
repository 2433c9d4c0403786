#!/usr/bin/env bash
# Builds everything and opens the Corvane window under Wine with code page
# 936. Without a display it starts a virtual one and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/setup
for preset in native win32 win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
exec app/window/run-window.sh build/win32
