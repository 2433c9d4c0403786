#!/bin/sh
# Installs Corvane silently under Wine, first into a folder given with /D=,
# then into the default folder in Program Files. Each time it checks the
# installed files against the portable archive, the Start-menu shortcut and
# the entry in the list of installed programs; then it removes Corvane
# silently, as that entry starts the uninstaller, and checks that nothing of
# it is left.
#   installer_wine_test.sh WINE_RUN SETUP_EXE ZIP VERSION
set -eu
run=$1 setup=$2 zip=$3 version=$4
. "$(dirname "$0")/../../cmake/wine-wait.sh"

drive_c=$CORVANE_WINE_STATE/prefix/drive_c
menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Corvane"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Corvane'
setup_name=$(basename "$setup")

# The installer is a 32-bit program: its registry view is the 32-bit one.
reg_value() { "$run" reg query "$key" /v "$1" /reg:32 2>/dev/null | iconv -f GBK -t UTF-8 | tr -d '\r' |
              sed -n "s/^ *$1 *REG_[A-Z_]* *//p"; }
unregistered() { ! "$run" reg query "$key" /reg:32 >/dev/null 2>&1; }
registered() { [ -n "$(reg_value EstimatedSize)" ]; }
unix_path() { "$run" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
# Runs the registered uninstaller with /S; it copies itself away and returns
# at once, so the wait is for its work.
uninstall() {
  "$run" "$(reg_value UninstallString | sed 's/^"\(.*\)"$/\1/')" /S
  wait_for "the uninstaller to remove the entry" unregistered
}

python3 -c 'import sys, zipfile; [print(n.split("/", 1)[1]) for n in zipfile.ZipFile(sys.argv[1]).namelist() if not n.endswith("/")]' "$zip" |
  { cat; echo Uninstall.exe; } | sort >"$CORVANE_WINE_STATE/expected-files"

# A copy that an interrupted run left in this Wine prefix goes first; an
# entry whose uninstaller is gone is deleted.
if ! unregistered; then
  if [ -f "$(unix_path "$(reg_value UninstallString | tr -d '"')")" ]; then
    uninstall
  else
    "$run" reg delete "$key" /f /reg:32 >/dev/null
  fi
fi
rm -rf "$drive_c/Downloads"
mkdir -p "$drive_c/Downloads"
cp "$setup" "$drive_c/Downloads/"

# install_and_remove [/D=FOLDER]: typed at a command prompt, where /D=
# takes the rest of the line, spaces and all.
install_and_remove() {
  "$run" cmd /c "C:\\Downloads\\$setup_name /S${1:+ $1}"
  wait_for "the installer to register Corvane" registered
  target=$(reg_value InstallLocation)
  folder=$(unix_path "$target")
  echo "installed into $target"
  [ -f "$folder/Corvane.exe" ] || fail "the installer wrote no $folder/Corvane.exe"
  (cd "$folder" && find . -type f | sed 's|^\./||' | sort) | diff -u "$CORVANE_WINE_STATE/expected-files" - ||
    fail "the installed files differ from the archive's"
  echo "installed files: as in the archive, and Uninstall.exe"

  # The shortcut's link information holds the target in the ANSI code page.
  [ -f "$menu/Corvane.lnk" ] || fail "no Start-menu shortcut $menu/Corvane.lnk"
  python3 -c 'import sys; sys.exit(0 if sys.argv[2].encode("gbk") in open(sys.argv[1], "rb").read() else 1)' \
    "$menu/Corvane.lnk" "$target\\Corvane.exe" || fail "the shortcut does not point at $target\\Corvane.exe"
  echo "Start-menu shortcut: $menu/Corvane.lnk"

  [ "$(reg_value DisplayName)" = "Corvane $version" ] || fail "DisplayName is '$(reg_value DisplayName)'"
  [ "$(reg_value DisplayVersion)" = "$version" ] || fail "DisplayVersion is '$(reg_value DisplayVersion)'"
  command=$(reg_value UninstallString)
  [ "$command" = "\"$target\\Uninstall.exe\"" ] || fail "UninstallString is '$command'"
  echo "uninstall entry: $command"

  uninstall
  gone() { [ ! -e "$folder" ] && [ ! -e "$menu" ]; }
  wait_for "the uninstaller to remove $folder and $menu" gone
  echo "removed: no folder, no shortcut, no entry"
}

install_and_remove '/D=C:\Program Files\Corvane 测试'
[ "$target" = 'C:\Program Files\Corvane 测试' ] || fail "/D= was not followed: installed into $target"

# Program Files of 32-bit programs: "Program Files (x86)" on 64-bit Windows.
programs=$("$run" cmd /c 'echo %ProgramFiles(x86)%' | tr -d '\r')
case $programs in *'%'*) programs=$("$run" cmd /c 'echo %ProgramFiles%' | tr -d '\r') ;; esac
install_and_remove
[ "$target" = "$programs\\Corvane" ] || fail "installed into $target, not $programs\\Corvane"

rm -rf "$drive_c/Downloads"
echo "installer test passed"
