#!/usr/bin/env bash
# Tessaly on a real X server with the real Corvana running: the current layout opens with its
# slot anchored to the right edge, a mouse drag moves the slot, a right click opens the popup on
# it, "Add Frame" there opens the dialog whose first thumbnail gives the slot a frame, and
# "Save and Exit" from the popup writes the new position and frame into the layout file and tells
# Corvana. A second run closed by SIGTERM saves the same way. A third run turns the slot in rotate
# mode (undone and redone with the keys); the layout keeps the angle and Corvana draws it turned.
# A fourth run's X server is killed under an edit: Tessaly still saves the layout, and ends.
# With PICTARO_E2E_SHOTS=<folder>, screenshots of the editor and of the dialog are kept there.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}

require_tools Xvfb xdotool import identify trayer
require_built "$app_dir/Tessaly" "$app_dir/Corvana"
make_work_folder tessaly

shot() {  # name: the root window into PICTARO_E2E_SHOTS, when set
  [ -n "${PICTARO_E2E_SHOTS:-}" ] || return 0
  mkdir -p "$PICTARO_E2E_SHOTS" && import -window root "png:$PICTARO_E2E_SHOTS/$1.png" 2>/dev/null
}

# key=value of section $2 in INI file $1 ($3 the key).
ini_value() {
  awk -v section="[$2]" -v key="$3" '
    { sub(/\r$/, "") }
    /^\[/ { inside = (tolower($0) == tolower(section)); next }
    inside { split($0, kv, "="); if (tolower(kv[1]) == tolower(key)) { print substr($0, length(kv[1]) + 2); exit } }
  ' "$1"
}

make_private_user
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY PICTARO_DESKTOP_BACKEND
# Message boxes are logged, not shown: a box would wait for a click that never comes.
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1

start_xvfb

# --- a user with a photo folder, a wallpaper and a one-slot layout; Corvana running -----------
albums="$XDG_DATA_HOME/Pictaro/Albums"
mkdir -p "$albums" "$XDG_CONFIG_HOME/Pictaro" "$work/photos"
cp "$work/app/VarPhoto.JPG" "$work/photos/photo.jpg"
printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"
wallpaper=$(ls "$work/app/Wallpaper/"*.jpg 2>/dev/null | head -n1)
[ -n "$wallpaper" ] || fail "no wallpaper in the program folder"
current=1
layout="$albums/$current.ini"
write_layout_list Holiday
# One slot of 300 x 300 at the screen's left edge (l = 1280), 100 from the top; the 4:3
# placeholder shows 300 x 225 there.
write_layout "$current" 0 100 "1280 100 300 300"
write_registry "$wallpaper" 2 0

# Corvana lives in the tray.
start_trayer bottom
sleep 0.5
: >"$work/corvana.log"
"$work/app/Corvana" 2>"$work/corvana.log" &
corvana=$!
wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "Corvana did not start"
# The editor shows the original wallpaper that Corvana adopts at its first tick.
wait_for 100 grep -q '^"OriginalWp"="/' "$XDG_CONFIG_HOME/Pictaro/registry.reg" ||
  fail "Corvana did not adopt the wallpaper"

editor_window() {
  window=$(visible_window '^Layouts Editor --')
  [ -n "$window" ]
}

# Sets wx, wy: the top-left corner of the editor window on the screen.
window_origin() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  wx=$X wy=$Y
}

# A left-button drag in ten steps from window point ($1, $2), ($3, $4) pixels a step.
drag() {
  local px=$((wx + $1)) py=$((wy + $2)) step
  xdotool mousemove "$px" "$py" mousedown 1
  for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove "$((px + $3 * step))" "$((py + $4 * step))"
    sleep 0.03
  done
  xdotool mouseup 1
  sleep 0.3
}

start_tessaly() {  # log name
  "$work/app/Tessaly" 2>"$work/$1.log" &
  tessaly=$!
  wait_for 150 grep -q "layout $current loaded with 1 slots" "$work/$1.log" || fail "Tessaly did not load the layout"
  wait_for 100 editor_window || fail "no editor window"
  sleep 0.5
  window_origin
}

# --- first run: drag the slot, give it a frame, save from the popup menu -------------------
start_tessaly first
title=$(xdotool getwindowname "$window")
[ "$title" = "Layouts Editor --$(ini_value "$albums/Albums.ini" "$current" Name)" ] ||
  fail "unexpected caption '$title'"
shot editor

# A point well inside the slot whatever the tool bar's height: view x 150, view y 180..250.
drag 150 250 20 5
shot editor-dragged

# The popup on the slot (now under the pointer), third entry "Add Frame".
xdotool click 3
sleep 0.5
xdotool key Down Down Down Return
dialog=""
find_dialog() { dialog=$(visible_window '^Add Frame$'); [ -n "$dialog" ]; }
wait_for 100 find_dialog || fail "the Add Frame dialog did not open"
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$dialog")"
# The first thumbnail sits at the top-left of the list under the group box.
xdotool mousemove "$((X + 65))" "$((Y + 95))" click 1
sleep 1
shot add-frame
xdotool key Return
wait_for 50 bash -c '! xdotool search --onlyvisible --name "^Add Frame$" >/dev/null 2>&1' ||
  fail "the dialog did not close on Ok"
sleep 0.3
shot editor-framed

xdotool click 3
sleep 0.5
xdotool key Up Return
wait_for 100 ended "$tessaly" || fail "Save and Exit did not end Tessaly"
wait "$tessaly"; status=$?
[ "$status" -eq 0 ] || fail "Tessaly ended with status $status"

[ "$(ini_value "$layout" main LayersCount)" = 1 ] || fail "LayersCount is not 1"
[ "$(ini_value "$layout" layer0 l)" = $((1280 - 200)) ] || fail "l is $(ini_value "$layout" layer0 l), expected 1080"
[ "$(ini_value "$layout" layer0 t)" = 150 ] || fail "t is $(ini_value "$layout" layer0 t), expected 150"
[ "$(ini_value "$layout" layer0 r)" = 300 ] || fail "r is $(ini_value "$layout" layer0 r), expected 300"
fn=$(ini_value "$layout" layer0 fn)
case "$fn" in
  Frames/*.*) ;;
  *) fail "fn is '$fn', expected a frame under Frames/" ;;
esac
wait_for 50 grep -q "received message 1929 wParam $current lParam 0" "$work/corvana.log" ||
  fail "Corvana did not receive WM_LAYOUTSAVED"
grep -q "message box" "$work/first.log" && fail "Tessaly showed a message box"

# --- second run: SIGTERM closes the window, which saves -------------------------------------
before=$(grep -c "received message 1929" "$work/corvana.log")
start_tessaly second
kill -TERM "$tessaly"
wait_for 100 ended "$tessaly" || fail "SIGTERM did not end Tessaly"
wait "$tessaly"; status=$?
[ "$status" -eq 0 ] || fail "Tessaly ended with status $status after SIGTERM"
grep -q "layout $current saved, Corvana told" "$work/second.log" || fail "SIGTERM did not save"
wait_for 50 bash -c "[ \$(grep -c 'received message 1929' '$work/corvana.log') -gt $before ]" ||
  fail "the second save was not told to Corvana"
[ "$(ini_value "$layout" layer0 l)" = 1080 ] || fail "the second save changed the slot"
[ "$(ini_value "$layout" layer0 fn)" = "$fn" ] || fail "the second save lost the frame"

# The desktop as the second save left it: the slot upright at x 200..500, y 150..375.
desktop_updated() { [ "$albums/Pictaro.bmp" -nt "$layout" ] && [ "$albums/mark.png" -nt "$layout" ]; }
wait_for 100 desktop_updated || fail "Corvana did not redraw after the second save"
sleep 1
capture_root "$work/upright.png"
upright_size=$(identify -format "%wx%h" "$albums/mark.png")
corner="$(pixel "$work/upright.png" 206 156)"

# --- third run: turn the slot in rotate mode, undo and redo the turn, close ----------------
start_tessaly third
# A click on the slot gives the window the keys; Enter switches to rotate mode.
xdotool mousemove "$((wx + 300))" "$((wy + 300))" click 1
sleep 0.3
xdotool key Return
sleep 0.3
# A drag from the slot's right part upwards turns it counter-clockwise about its middle.
drag 480 300 -3 -15
shot editor-turned
xdotool key Return ctrl+z
sleep 0.3
xdotool key ctrl+y
sleep 0.3
before=$(grep -c "received message 1929" "$work/corvana.log")
kill -TERM "$tessaly"
wait_for 100 ended "$tessaly" || fail "SIGTERM did not end Tessaly"
wait "$tessaly"
rot=$(ini_value "$layout" layer0 rot)
awk -v r="$rot" 'BEGIN { exit !(r + 0 >= 10 && r + 0 <= 90) }' ||
  fail "the slot was saved with angle '$rot', expected a counter-clockwise turn"
[ "$(ini_value "$layout" layer0 l)" = 1080 ] || fail "the turn moved the slot's box"
[ "$(ini_value "$layout" layer0 r)" = 300 ] || fail "the turn changed the slot's width"

# Corvana redraws the slot turned: a larger album picture, and the upright box's corner no
# longer shows the slot's corner.
wait_for 50 bash -c "[ \$(grep -c 'received message 1929' '$work/corvana.log') -gt $before ]" ||
  fail "the turned slot was not told to Corvana"
wait_for 100 desktop_updated || fail "Corvana did not redraw after the turn"
sleep 1
capture_root "$work/turned.png"
shot desktop-turned
turned_size=$(identify -format "%wx%h" "$albums/mark.png")
[ "${turned_size%x*}" -gt "${upright_size%x*}" ] && [ "${turned_size#*x}" -gt "${upright_size#*x}" ] ||
  fail "the album picture did not grow with the turn ($upright_size, then $turned_size)"
[ "$(pixel "$work/turned.png" 206 156)" != "$corner" ] ||
  fail "the desktop still shows the upright slot's corner ($corner)"

kill -TERM "$corvana"; wait "$corvana"

# --- fourth run: the X server goes away under an edit; the edit is saved all the same ---------
start_tessaly fourth
drag 350 300 -10 0
kill -KILL "$xvfb_pid"
wait_for 100 ended "$tessaly" || fail "Tessaly did not end when its X server went away"
wait "$tessaly"; status=$?
[ "$status" -eq 1 ] || fail "Tessaly ended with status $status when its X server went away"
grep -q "the display went away: saving the layout" "$work/fourth.log" ||
  fail "Tessaly did not run its steps when the display went away"
[ "$(ini_value "$layout" layer0 l)" = 1180 ] ||
  fail "the edit was not saved when the display went away: l is $(ini_value "$layout" layer0 l)"
[ "$(ini_value "$layout" layer0 rot)" = "$rot" ] || fail "the save without a display lost the turn"
echo "PASS"
