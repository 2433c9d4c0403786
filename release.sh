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
#
#   ./release.sh --verify-builds [BUILDS]
# checks the same with one fresh build fewer: the first release files are
# packed from the builds that are already there in BUILDS (default build):
# BUILDS/native, BUILDS/win64 and BUILDS/win32 of the presets of those names,
# tests and all, made in this folder with SOURCE_DATE_EPOCH set as here (as
# test.sh makes them). The second build is the fresh one in the odd folder.
# A working tree with uncommitted changes, or builds missing, fall back to
# --verify of the last commit.
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

# The time of the release files: SOURCE_DATE_EPOCH when set, else the time
# of the last commit.
set_source_date_epoch() {
  if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  fi
  export SOURCE_DATE_EPOCH
}

# package BUILDS OUT: the release files of the builds BUILDS/native and
# BUILDS/win32 (which takes the md5 library of its win64 build) into OUT,
# with the source archive of the last commit and SHA256SUMS.
package() {
  local builds=$1 out=$2 version preset
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$builds/native/CMakeCache.txt")
  rm -rf "$out"
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  for preset in native win32; do
    echo "=== $preset: package"
    cpack --config "$builds/$preset/CPackConfig.cmake" -B "$out"
  done
  rm -rf "$out/_CPack_Packages"
  git archive --format=tar --prefix="corvane-$version/" HEAD | gzip -9n >"$out/corvane-$version.tar.gz"

  local files
  mapfile -t files < <(cd "$out" && LC_ALL=C ls -1)
  (cd "$out" && sha256sum -- "${files[@]}" >SHA256SUMS)
  echo "=== release files in $out (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH):"
  for f in "${files[@]}" SHA256SUMS; do printf '%10d  %s\n' "$(stat -c %s "$out/$f")" "$f"; done
}

# fresh_clone DIR COMMIT
fresh_clone() {
  git clone -q --no-hardlinks "$top" "$1"
  git -C "$1" checkout -q --detach "$2"
}

# odd_build DIR: the release built in DIR with umask 077, in the time zone
# Asia/Shanghai and the locale zh_CN.UTF-8.
odd_build() {
  local start=$SECONDS
  echo "=== release --verify: build in $1 (umask 077, Asia/Shanghai, zh_CN.UTF-8)"
  (umask 077 && cd "$1" && TZ=Asia/Shanghai LC_ALL=zh_CN.UTF-8 ./release.sh)
  echo "=== build in $1: $((SECONDS - start)) s"
}

# compare WORK FIRST_RELEASE SECOND_RELEASE WHAT: fails unless the two
# SHA256SUMS are the same; removes WORK if they are.
compare() {
  local work=$1 sums1=$2/SHA256SUMS sums2=$3/SHA256SUMS
  if cmp -s "$sums1" "$sums2"; then
    echo "=== release --verify: the two builds of $4 are identical:"
    (cd "$2" && LC_ALL=C ls -1 | while read -r f; do
       printf '%10d  %s  %s\n' "$(stat -c %s "$f")" "$(sha256sum "$f" | cut -d' ' -f1)" "$f"; done)
    rm -rf "$work"
  else
    echo "=== release --verify: FAILED: the two builds of $4 differ:"
    diff "$sums1" "$sums2" || true
    echo "(both are kept in $work)"
    return 1
  fi
}

verify() {
  local commit work first second
  commit=$(git rev-parse --verify "${1:-HEAD}^{commit}")
  if [ -z "${1:-}" ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release --verify: uncommitted changes are not verified: building the last commit $commit"
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-verify.XXXXXX")
  # Folders of different names and lengths, the second with a space and
  # non-ASCII letters in its path: the release builds in any folder.
  first=$work/a second="$work/second build 其他 place"
  fresh_clone "$first" "$commit"
  fresh_clone "$second" "$commit"
  local start=$SECONDS
  echo "=== release --verify: first build in $first (umask 022, UTC, C.UTF-8)"
  (umask 022 && cd "$first" && TZ=UTC LC_ALL=C.UTF-8 ./release.sh)
  echo "=== first build: $((SECONDS - start)) s"
  sleep 1
  odd_build "$second"
  compare "$work" "$first/build/release" "$second/build/release" "$commit"
}

# verify_builds BUILDS: as verify, with the release files of the builds in
# BUILDS as the first build's.
verify_builds() {
  local builds commit preset win64 work second
  commit=$(git rev-parse --verify "HEAD^{commit}")
  if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    echo "release --verify-builds: the builds hold uncommitted changes: verifying the last commit $commit instead"
    verify
    return
  fi
  for preset in native win64 win32; do
    if [ ! -f "$1/$preset/CMakeCache.txt" ]; then
      echo "release --verify-builds: no build $1/$preset: verifying the last commit $commit instead"
      verify
      return
    fi
  done
  builds=$(cd "$1" && pwd)
  win64=$(sed -n 's/^CORVANE_WIN64_BUILD_DIR:PATH=//p' "$builds/win32/CMakeCache.txt")
  if [ "$(cd "$win64" 2>/dev/null && pwd)" != "$builds/win64" ]; then
    echo "release --verify-builds: $builds/win32 takes its md5 library from $win64, not from $builds/win64"
    return 1
  fi
  set_source_date_epoch
  work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-verify.XXXXXX")
  second="$work/second build 其他 place"

  # The builds' files first: the fresh build takes long, and a caller may
  # go on using the builds meanwhile (test.sh runs tests).
  local start=$SECONDS
  echo "=== release --verify-builds: the release files of the builds in $builds"
  (
    umask 022
    # Up to date with the last commit (nothing to do after test.sh).
    for preset in native win64 win32; do
      cmake --build "$builds/$preset"
    done
    package "$builds" "$work/first"
  )
  echo "=== release files of the builds in $builds: $((SECONDS - start)) s"
  fresh_clone "$second" "$commit"
  odd_build "$second"
  if ! compare "$work" "$work/first" "$second/build/release" "$commit"; then
    echo "(the builds in $builds must be made with SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH, as test.sh makes them)"
    return 1
  fi
}

case "${1:-}" in
  --verify)
    shift
    verify "$@"
    exit
    ;;
  --verify-builds)
    verify_builds "${2:-build}"
    exit
    ;;
esac

bash .ci/setup

# The files that cpack writes (the .deb's members among them) take their
# modes from the umask: the one dpkg-buildpackage uses.
umask 022
set_source_date_epoch
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: warning: the working tree has uncommitted changes; the source archive holds the last commit"
fi

# Fresh builds of their own, without the tests: nothing of an earlier build
# (made at another time, or without SOURCE_DATE_EPOCH) enters the release.
# The installer and the archive take the 64-bit md5 library from win64: of
# that build only the library is built (cpack builds nothing itself).
work=build/release-build
rm -rf "$work"
for preset in native win64 win32; do
  echo "=== $preset: configure and build"
  extra=() targets=()
  [ "$preset" = win32 ] && extra=(-DCORVANE_WIN64_BUILD_DIR="$top/$work/win64")
  [ "$preset" = win64 ] && targets=(--target md5)
  cmake --preset "$preset" -B "$work/$preset" -DBUILD_TESTING=OFF -DCORVANE_BENCHMARKS=OFF "${extra[@]}" >/dev/null
  cmake --build "$work/$preset" "${targets[@]}"
done
package "$work" build/release
