#!/bin/sh
# Drives Corvane.exe with real X input through xdotool on the test display,
# and saves a screenshot of the window at start.
#   xdotool_test.sh WINE_RUN CORVANE_EXE PROBE_EXE SCREENSHOT_DIR
set -eu
run=$1 exe=$2 probe=$3 shots=$4
DISPLAY=$(cat "$CORVANE_WINE_STATE/display"); export DISPLAY

. "$(dirname "$0")/../../../cmake/wine-wait.sh"
probe() { "$run" "$probe" "$@" | tr -d '\r'; }
text_is() { [ "$(probe text "$1")" = "$2" ]; }
click() { set -- $(probe centre "$1"); xdotool mousemove --sync "$1" "$2" click 1; }

"$run" "$exe" &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT

wait_for "the window" xdotool search --onlyvisible --name '^Corvane$'
wid=$(xdotool search --onlyvisible --name '^Corvane$' | head -n 1)
wait_for "the window to be mapped" text_is 0 Corvane
mkdir -p "$shots"
# The window paints right after it is mapped; take the picture once the
# banner (a teal JPEG) shows in the top-left corner of the client area.
banner_shown() {
  import -window "$wid" "$shots/window-start.png"
  [ "$(convert "$shots/window-start.png" -format '%[fx:p{30,30}.b>0.3 && p{30,30}.r<0.2]' info:)" = 1 ]
}
wait_for "the banner to be painted" banner_shown
echo "screenshot: $shots/window-start.png"

# Typing a body key by key through X.
click 113
xdotool type --delay 30 '35145805000001'
wait_for "the start field" text_is 113 35145805000001
wait_for "the check digit" text_is 110 2

# Letters are discarded in IMEI mode: the field keeps its 14 digits, and
# Backspace then removes the last one.
xdotool type --delay 30 'ab'
xdotool key BackSpace
wait_for "Backspace" text_is 113 3514580500000
text_is 110 "" || fail "the check field was not cleared"

# MEID mode through an X click on its option button.
click 102
wait_for "MEID to be checked" sh -c "[ \"\$($run $probe checked 102 | tr -d '\r')\" = 1 ]"
click 113
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace \
  BackSpace BackSpace BackSpace BackSpace BackSpace
wait_for "an empty field" text_is 113 ""
xdotool type --delay 30 'a0000000002329'
wait_for "the MEID body" text_is 113 A0000000002329
wait_for "the MEID check character" text_is 110 9

# Esc closes the window and ends the program.
xdotool key Escape
i=0
while kill -0 $app 2>/dev/null; do
  i=$((i + 1)); [ $i -le 300 ] || fail "Esc did not close the window"
  sleep 0.2
done
wait $app || true
trap - EXIT
echo "xdotool test passed"
