#!/bin/sh
# Installs Corvane silently under Wine, first into a folder given with /D=,
# then into the default folder in Program Files. Each time it checks the
# installed files against the portable archive, the Start-menu shortcut and
# the entry in the list of installed programs; then it removes Corvane
# silently, as that entry starts the uninstaller, and checks that nothing of
# it is left. Then the range ledger of a silent set-up (/LEDGER=): values
# with a password are refused before anything is installed; a SQLite file
# becomes Corvane.ini's ledger, which the installed console tool records its
# batches in (given with --ledger), and which the uninstaller leaves; a server URI goes into a
# Corvane.ini already there, whose other lines stay. The installer speaks
# Chinese to a Chinese user interface and English to any other.
#   installer_wine_test.sh WINE_RUN SETUP_EXE ZIP VERSION
set -eu
run=$1 setup=$2 zip=$3 version=$4
. "$(dirname "$0")/../../cmake/wine-wait.sh"
. "$(dirname "$0")/cli_ledger_check.sh"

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

# --- /LEDGER= ---------------------------------------------------------------
state=$CORVANE_WINE_STATE
ledger_target='C:\Program Files\Corvane 账本'
ledger_folder="$drive_c/Program Files/Corvane 账本"
rm -rf "$ledger_folder"

# Refused: started directly, so that its exit code and standard error are
# this script's. Each value carries the secret s3cr3t-pw, never to be shown.
# value|what the message says (GBK, as the installer speaks Chinese here)
while IFS='|' read -r value says; do
  status=0
  "$run" "C:\\Downloads\\$setup_name" /S "/LEDGER=$value" </dev/null >"$state/out" 2>"$state/err" || status=$?
  message=$(iconv -f GBK -t UTF-8 "$state/err" | tr -d '\r')
  [ $status -eq 2 ] || fail "/LEDGER=$value: exit code $status, not 2"
  case $message in *"$says"*) ;; *) fail "/LEDGER=$value: the message '$message' does not say '$says'" ;; esac
  ! grep -q s3cr3t "$state/out" "$state/err" || fail "/LEDGER=$value: the password was shown"
  unregistered || fail "/LEDGER=$value: Corvane was registered"
  [ ! -e "$drive_c/Program Files (x86)/Corvane" ] && [ ! -e "$drive_c/Program Files/Corvane" ] ||
    fail "/LEDGER=$value: files were installed"
  echo "refused, exit 2: /LEDGER=$value: $message"
done <<'EOF'
postgresql://station:s3cr3t-pw@db.factory.lan/corvane|pgpass.conf
postgres://ann@line-1:s3cr3t-pw@db.factory.lan:5432/corvane|pgpass.conf
postgresql://db.factory.lan/corvane?password=s3cr3t-pw|pgpass.conf
postgresql://station@db.factory.lan/corvane?sslmode=require&password=s3cr3t-pw|pgpass.conf
|没有给出账本
EOF

# A SQLite file inside the install folder, a path with spaces and Chinese
# letters, typed with two spaces before the next option: Corvane.ini is made
# with that one line, in the ANSI code page.
ledger_file="$ledger_target\\账本 ledger.db"
"$run" cmd /c "C:\\Downloads\\$setup_name /LEDGER=$ledger_file  /S /D=$ledger_target"
wait_for "the installer to register Corvane" registered
[ "$(reg_value InstallLocation)" = "$ledger_target" ] || fail "installed into $(reg_value InstallLocation)"
printf '[Corvane]\r\nledger=%s\r\n' "$ledger_file" | iconv -f UTF-8 -t GBK >"$state/expected.ini"
cmp "$state/expected.ini" "$ledger_folder/Corvane.ini" ||
  fail "Corvane.ini: $(od -c "$ledger_folder/Corvane.ini" | head -n 8)"
echo "Corvane.ini: [Corvane] ledger=$ledger_file"
(cd "$ledger_folder" && find . -type f | sed 's|^\./||' | sort) >"$state/installed"
{ cat "$state/expected-files"; echo Corvane.ini; } | sort | diff -u - "$state/installed" ||
  fail "the installed files are not the archive's, Uninstall.exe and Corvane.ini"
# The installed console tool keeps that ledger (given with --ledger, as
# only the window reads Corvane.ini).
(cd "$ledger_folder" && cli_ledger_check "$run" "$ledger_file" "$ledger_folder/账本 ledger.db" "$state")
rm -f "$ledger_folder/批次 一.txt"
sum_before=$(sha256sum <"$ledger_folder/账本 ledger.db")
# The entry goes last: what the uninstaller removes is gone by then.
uninstall
[ "$(ls -A "$ledger_folder")" = "账本 ledger.db" ] || fail "left in $ledger_folder: $(ls -A "$ledger_folder")"
[ "$(sha256sum <"$ledger_folder/账本 ledger.db")" = "$sum_before" ] || fail "the uninstaller changed the ledger"
echo "uninstalled: Corvane.ini removed, the ledger kept as it was"
rm -rf "$ledger_folder"

# A server URI (a port after the user, which is no password), in quotes,
# into a Corvane.ini that an administrator put there: its other lines stay,
# and the uninstaller takes out just the ledger line.
uri='postgresql://station@db.factory.lan:5432/corvane?sslmode=require'
mkdir -p "$ledger_folder"
printf '; Corvane settings\r\n[Window]\r\nzoom=2\r\n' >"$ledger_folder/Corvane.ini"
# From a batch file, as a deployment script would.
printf '@C:\\Downloads\\%s /S /LEDGER="%s" /D=%s\r\n' "$setup_name" "$uri" "$ledger_target" |
  iconv -f UTF-8 -t GBK >"$drive_c/Downloads/set-up.bat"
"$run" cmd /c 'C:\Downloads\set-up.bat'
wait_for "the installer to register Corvane" registered
# ini_lines: the file's lines without their CR LF, as the window reads them.
ini_lines() { tr -d '\r' <"$ledger_folder/Corvane.ini"; }
ini_lines | grep -qx 'zoom=2' && ini_lines | grep -qx '; Corvane settings' ||
  fail "the installer lost Corvane.ini's other lines: $(ini_lines)"
[ "$(ini_lines | grep -i '^ledger=')" = "ledger=$uri" ] || fail "Corvane.ini's ledger lines: $(ini_lines)"
echo "Corvane.ini kept its lines and got ledger=$uri"
uninstall
[ "$(ls -A "$ledger_folder")" = Corvane.ini ] || fail "left in $ledger_folder: $(ls -A "$ledger_folder")"
! ini_lines | grep -qi '^ledger' && ini_lines | grep -qx 'zoom=2' ||
  fail "the uninstaller left Corvane.ini as: $(ini_lines)"
echo "uninstalled: Corvane.ini without the ledger line, its other lines kept"
rm -rf "$ledger_folder"

rm -rf "$drive_c/Downloads"
echo "installer test passed"
