#!/bin/sh
# Unpacks the portable archive into a folder whose name holds Chinese
# characters and a space, and runs it there under Wine as a user would:
# the console tool tells its version and writes the default file, a program
# keeps a range ledger in a SQLite file with what the archive carries (the
# databases are in the programs), a program built against the 32-bit md5
# library of the archive runs, and Corvane.exe opens its window.
#   zip_wine_test.sh WINE_RUN ZIP VERSION WORK CC
# CC is the i686 C compiler.
set -eu
run=$1 zip=$2 version=$3 work=$4 cc=$5
. "$(dirname "$0")/../../cmake/wine-wait.sh"
. "$(dirname "$0")/cli_ledger_check.sh"
DISPLAY=$(cat "$CORVANE_WINE_STATE/display"); export DISPLAY

rm -rf "$work"
folder="$work/下载 文件"
mkdir -p "$folder"
python3 -m zipfile -e "$zip" "$folder"
app="$folder/Corvane-$version-win32"
[ -f "$app/Corvane.exe" ] || fail "no Corvane.exe in $app"
cd "$app"

out=$("$run" ./corvane-cli.exe --version | tr -d '\r')
[ "$out" = "corvane $version" ] || fail "corvane-cli.exe --version said '$out'"

"$run" ./corvane-cli.exe generate --start 35145805000001 -o '号码 列表.txt'
printf '351458050000012\r\n' >"$work/expected.txt"
cmp "$work/expected.txt" '号码 列表.txt' || fail "the generated file differs"
echo "corvane-cli.exe wrote the 17-byte default file"

cli_ledger_check "$run" '账本 ledger.db' "$app/账本 ledger.db" "$work"

# A caller of the library, built with the archive's header and import library.
cp md5/x86/md5.dll "$work/"
"$cc" -o "$work/md5_caller.exe" "$(dirname "$0")/md5_caller.c" -I md5/x86 -L md5/x86 -lmd5
digest=$("$run" "$work/md5_caller.exe" | tr -d '\r')
[ "$digest" = 900150983cd24fb0d6963f7d28e17f72 ] || fail "md5 of abc through md5.dll: '$digest'"
echo "a program linked with md5/x86 runs"

"$run" ./Corvane.exe &
pid=$!
trap 'kill $pid 2>/dev/null || true' EXIT
wait_for "the Corvane window" xdotool search --onlyvisible --name '^Corvane$'
echo "Corvane.exe opened its window"
wid=$(xdotool search --onlyvisible --name '^Corvane$' | head -n 1)
xdotool windowfocus --sync "$wid" key Escape || true
closed() { ! kill -0 $pid 2>/dev/null; }
wait_for "the window to close on Esc" closed
trap - EXIT
echo "zip test passed"
