#!/bin/sh
# Makes a build's release packages for its tests, in a folder of their own.
#   make-packages.sh BUILD_DIR OUT_DIR [WIN64_BUILD_DIR SOURCE_DIR]
# The i686 build's packages hold the md5 library of the x86-64 build: when
# that build folder is not there yet, the win64 preset configures it (cpack
# builds it).
set -eu
build=$1 out=$2
if [ $# -ge 4 ] && [ ! -f "$3/CMakeCache.txt" ]; then
  echo "make-packages: configuring the x86-64 build in $3"
  (cd "$4" && cmake --preset win64 -B "$3" >/dev/null)
fi
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -B "$out"
