#!/bin/sh
# Builds targets of another preset's build for a test that needs them, so
# that each preset's tests run on their own in a fresh clone:
#   build-preset.sh PRESET BUILD_DIR SOURCE_DIR TARGET...
# The build is configured with the preset when BUILD_DIR has none yet, and
# brought up to date otherwise (quick when ./test.sh built it already). One
# build at a time in a folder: the builds of several presets' tests may ask
# for it at once.
set -eu
preset=$1 build=$2 source=$3
shift 3
mkdir -p "$build"
exec 9>"$build/.build-preset.lock"
flock 9
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "build-preset: configuring the $preset build in $build"
  (cd "$source" && cmake --preset "$preset" -B "$build" >/dev/null)
fi
echo "build-preset: building $* in $build"
cmake --build "$build" --target "$@"
