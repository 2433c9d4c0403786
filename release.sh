#!/usr/bin/env bash
# Builds the release files into build/release/:
#   Corvane-VERSION-win32.zip           the portable Windows program (i686)
#   Corvane-VERSION-setup.exe           its installer (NSIS)
#   corvane_VERSION_amd64.deb           the Linux tool, with its manual page
#   libcorvane-md5-1_VERSION_amd64.deb  the md5 library
#   libcorvane-md5-dev_VERSION_amd64.deb  its header and link
#   corvane-VERSION.tar.gz              the source: git archive of the last commit
#   SHA256SUMS                          their checksums (sha256sum -c SHA256SUMS)
# Installs what a fresh Debian 12 machine lacks first.
#
# The files are the same, bit for bit, wherever and whenever they are built
# from the same commit: their times are SOURCE_DATE_EPOCH, which is the last
# commit's time unless it is set, and nothing depends on the folder, the user,
# the host, the locale, the time zone or the umask.
#
#   ./release.sh --verify [COMMIT]
# checks that: it builds the release of COMMIT (default the last commit) twice,
# each from a fresh clone in a folder of its own, with different umasks, time
# zones and locales, and fails unless the two SHA256SUMS are identical.
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

verify() {
  local commit work first second status=0
  commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
  if [ -z "${1:-}" ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release --verify: uncommitted changes are not verified: building the last commit $commit"
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-verify.XXXXXX")
  # Folders of different names and lengths, the second with a space and
  # non-ASCII letters in its path: the release builds in any folder.
  first=$work/a second="$work/second build 其他 place"
  for dir in "$first" "$second"; do
    git clone -q --no-hardlinks "$top" "$dir"
    git -C "$dir" checkout -q --detach "$commit"
  done
  local start=$SECONDS
  echo "=== release --verify: first build in $first (umask 022, UTC, C.UTF-8)"
  (umask 022 && cd "$first" && TZ=UTC LC_ALL=C.UTF-8 ./release.sh)
  echo "=== first build: $((SECONDS - start)) s"
  sleep 1
  start=$SECONDS
  echo "=== release --verify: second build in $second (umask 077, Asia/Shanghai, zh_CN.UTF-8)"
  (umask 077 && cd "$second" && TZ=Asia/Shanghai LC_ALL=zh_CN.UTF-8 ./release.sh)
  echo "=== second build: $((SECONDS - start)) s"

  local sums1=$first/build/release/SHA256SUMS sums2=$second/build/release/SHA256SUMS
  if cmp -s "$sums1" "$sums2"; then
    echo "=== release --verify: the two builds of $commit are identical:"
    (cd "$first/build/release" && LC_ALL=C ls -1 | while read -r f; do
       printf '%10d  %s  %s\n' "$(stat -c %s "$f")" "$(sha256sum "$f" | cut -d' ' -f1)" "$f"; done)
    rm -rf "$work"
  else
    echo "=== release --verify: FAILED: the two builds of $commit differ:"
    diff "$sums1" "$sums2" || true
    echo "(both builds are kept in $work)"
    status=1
  fi
  return $status
}

if [ "${1:-}" = --verify ]; then
  shift
  verify "$@"
  exit
fi

bash .ci/setup

# The files that cpack writes (the .deb's members among them) take their
# modes from the umask: the one dpkg-buildpackage uses.
umask 022
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
fi
export SOURCE_DATE_EPOCH
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: warning: the working tree has uncommitted changes; the source archive holds the last commit"
fi

# Fresh builds of their own, without the tests: nothing of an earlier build
# (made at another time, or without SOURCE_DATE_EPOCH) enters the release.
# The installer and the archive take the 64-bit md5 library from win64.
work=build/release-build
rm -rf "$work"
for preset in native win64 win32; do
  echo "=== $preset: configure and build"
  extra=()
  [ "$preset" = win32 ] && extra=(-DCORVANE_WIN64_BUILD_DIR="$top/$work/win64")
  cmake --preset "$preset" -B "$work/$preset" -DBUILD_TESTING=OFF -DCORVANE_BENCHMARKS=OFF "${extra[@]}" >/dev/null
  cmake --build "$work/$preset"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$work/native/CMakeCache.txt")

out=build/release
rm -rf "$out"
for preset in native win32; do
  echo "=== $preset: package"
  cpack --config "$work/$preset/CPackConfig.cmake" -B "$top/$out"
done
rm -rf "$out/_CPack_Packages"
git archive --format=tar --prefix="corvane-$version/" HEAD | gzip -9n >"$out/corvane-$version.tar.gz"

cd "$out"
mapfile -t files < <(LC_ALL=C ls -1)
sha256sum -- "${files[@]}" >SHA256SUMS
echo "=== release files in $out (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH):"
for f in "${files[@]}" SHA256SUMS; do printf '%10d  %s\n' "$(stat -c %s "$f")" "$f"; done
