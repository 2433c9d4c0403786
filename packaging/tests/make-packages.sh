#!/bin/sh
# Makes a build's release packages for its tests, in a folder of their own.
#   make-packages.sh BUILD_DIR OUT_DIR [WIN64_BUILD_DIR SOURCE_DIR]
# The i686 build's packages hold the md5 library of the x86-64 build: that
# build is configured (win64 preset) when its folder is not there yet, and
# its md5 library built.
set -eu
build=$1 out=$2
if [ $# -ge 4 ]; then
  if [ ! -f "$3/CMakeCache.txt" ]; then
    echo "make-packages: configuring the x86-64 build in $3"
    (cd "$4" && cmake --preset win64 -B "$3" >/dev/null)
  fi
  cmake --build "$3" --target md5
fi
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out"
