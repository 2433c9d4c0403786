#!/usr/bin/env bash
# Builds the release files into build/release/:
#   Corvane-VERSION-win32.zip   the portable Windows program (i686)
#   Corvane-VERSION-setup.exe   its installer (NSIS)
#   corvane_VERSION_amd64.deb   the Linux package
#   SHA256SUMS                  their checksums (sha256sum -c SHA256SUMS)
# Installs what a fresh Debian 12 machine lacks first.
set -euo pipefail
cd "$(dirname "$0")"
bash .ci/setup

# The installer and the archive take the 64-bit md5 library from win64.
for preset in native win64 win32; do
  echo "=== $preset: configure and build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done

out=build/release
rm -rf "$out"
for preset in native win32; do
  echo "=== $preset: package"
  cpack --preset "$preset"
done
rm -rf "$out/_CPack_Packages"

cd "$out"
files=(*)
sha256sum -- "${files[@]}" >SHA256SUMS
echo "=== release files in $out:"
ls -l -- "${files[@]}" SHA256SUMS | awk '{ printf "%10d  %s\n", $5, $NF }'
