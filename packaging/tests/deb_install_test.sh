#!/bin/sh
# Installs the Debian packages into this system as a user would (apt-get
# install ./corvane_VERSION_amd64.deb ./libcorvane-md5-dev_VERSION_amd64.deb
# ./libcorvane-md5-1_VERSION_amd64.deb), runs the installed corvane, builds a
# program against the installed md5 library (#include <corvane/md5.h>,
# -lcorvane-md5), and removes the packages again.
#   deb_install_test.sh PACKAGE_DIR VERSION WORK
# Needs root; exits with 77 (skipped) otherwise, or when one of the packages
# that this test did not install is present. One run at a time: a lock
# serialises parallel runs, and a marker left by a run that was killed has
# the next run remove what that one installed.
set -eu
dir=$(realpath "$1") version=$2 work=$3
packages="corvane libcorvane-md5-1 libcorvane-md5-dev"
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || { echo "not root: the package is not installed here"; exit 77; }

state=/var/lib/corvane-release-test
mkdir -p "$state"
exec 9>"$state/lock"
flock -w 1200 9 || fail "another run holds $state/lock"

installed() { dpkg-query -W -f='${Status}\n' $packages 2>/dev/null | grep -q 'ok installed'; }
apt() { DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600 "$@" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "apt-get $*"; }; }
# The packages that dpkg knows in any state (installed, half-installed, or
# only their configuration left): a run killed before apt-get installed
# anything leaves its marker and nothing to purge.
known() { dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' $packages 2>/dev/null | awk '$2 !~ /^un/ { print $1 }'; }
remove() {
  present=$(known)
  if [ -n "$present" ]; then apt purge $present; fi
  rm -f "$state/installed"
}

rm -rf "$work"
mkdir -p "$work"
if [ -e "$state/installed" ]; then
  echo "removing the package that an interrupted run left installed"
  remove
fi
if installed; then
  echo "a package of $packages is installed on this system: not replacing it"
  exit 77
fi

touch "$state/installed"
trap remove EXIT
trap 'exit 1' INT TERM
apt install --no-install-recommends "$dir/corvane_${version}_amd64.deb" \
    "$dir/libcorvane-md5-1_${version}_amd64.deb" "$dir/libcorvane-md5-dev_${version}_amd64.deb"
[ "$(dpkg-query -W -f='${Status}\n' $packages | grep -c 'ok installed')" = 3 ] || fail "the packages are not installed"

[ "$(command -v corvane)" = /usr/bin/corvane ] || fail "corvane is not /usr/bin/corvane"
[ "$(corvane --version)" = "corvane $version" ] || fail "corvane --version said '$(corvane --version)'"
corvane generate --start 35145805000001 -o "$work/list.txt"
printf '351458050000012\r\n' | cmp - "$work/list.txt" || fail "the generated file differs"
echo "the installed corvane wrote the 17-byte default file"

[ "$(man -w corvane)" = /usr/share/man/man1/corvane.1.gz ] || fail "man finds no corvane(1)"
sed 's|#include "md5.h"|#include <corvane/md5.h>|' "$(dirname "$0")/md5_caller.c" >"$work/md5_caller.c"
cc -o "$work/md5_caller" "$work/md5_caller.c" -lcorvane-md5
[ "$("$work/md5_caller")" = 900150983cd24fb0d6963f7d28e17f72 ] || fail "md5 of abc through libcorvane-md5.so"
echo "a program built with #include <corvane/md5.h> and -lcorvane-md5 runs"

remove
trap - EXIT
[ ! -e /usr/bin/corvane ] && [ ! -e /usr/include/corvane ] &&
  ! ls /usr/lib/x86_64-linux-gnu/libcorvane-md5.so* /usr/share/doc/libcorvane-md5* >/dev/null 2>&1 || fail "files are left after removal"
echo "deb install test passed"
