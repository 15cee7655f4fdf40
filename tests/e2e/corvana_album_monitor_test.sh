#!/usr/bin/env bash
# The album monitor chosen in the tray menu on a real X server with two RandR monitors and a
# bare desktop: Options > Album Monitor lists the primary monitor first and checks it; choosing
# the other one stores its name, moves the album to that monitor's top-right corner with the same
# photos, gives the monitor it left its own picture back, and the clicks follow.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}

require_tools Xvfb xrandr xdotool import convert trayer xwininfo
require_built "$app_dir/Corvana"
[ -f "$app_dir/qvmmousehook.so" ] || { echo "FAIL: $app_dir/qvmmousehook.so is not built"; exit 1; }
make_work_folder album-monitor

make_private_user "$work/photos"
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY XDG_SESSION_TYPE PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1

convert -size 200x200 xc:'#00FF00' "PNG24:$work/green.png"
write_two_slot_album 300x400 "$work/green.png" "10 20 30"
green=0,255,0

# A 1280 x 800 monitor "L" at the left, the primary 720 x 600 monitor "R" at its right; the tray
# sits on the bottom edge, below both.
start_xvfb 2000x900
xrandr --setmonitor L 1280/338x800/211+0+0 screen >/dev/null &&
  xrandr --setmonitor '*R' 720/190x600/158+1280+0 none >/dev/null || fail "xrandr did not set the monitors"
start_trayer bottom

is_photo() { [ "$1" = "$red" ] || [ "$1" = "$blue" ]; }
album_at() {  # the album's two photos at the corner with right edge $1, top $2
  capture_root || return 1
  is_photo "$(pixel "$work/root.png" $(($1 - 420)) $(($2 + 115)))" &&
    is_photo "$(pixel "$work/root.png" $(($1 - 150)) $(($2 + 175)))"
}
photos_of_album() { echo "$(pixel "$work/root.png" $(($1 - 420)) $(($2 + 115))) $(pixel "$work/root.png" $(($1 - 150)) $(($2 + 175)))"; }
expect_pixel() {  # x y colour what
  local got; got=$(pixel "$work/root.png" "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: ($1,$2) shows $got, not $3"
}
"$work/app/Corvana" 2>"$work/corvana.log" &
corvana=$!
wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "start-up did not complete"
wait_for 100 album_at 2000 0 || fail "the album is not at the top-right of the primary monitor"
photos=$(photos_of_album 2000 0)
wait_for 100 tray_icon_docked || fail "the icon did not dock into the tray"
sleep 0.5

# Options > Album Monitor > the second entry: the primary "R" comes first, then "L".
# Show/Hiden Photos, Change Photos, Select Layouts, Edit Layout, Layouts Manager, Change
# Wallpaper, Change Wallpaper Settings, Options; then Config Photos Folder, Set interval, Double
# click action, Set Transparency, Show Shadow, Autorun, Album Monitor; then R (primary), L.
choose_in_tray_menu Down Down Down Down Down Down Down Down Right Down Down Down Down Down Down \
  Right Down Return
wait_for 50 grep -q '^"AlbumMonitor"="L"' "$registry" || fail "the choice did not store AlbumMonitor L"
grep -q "album monitor L" "$work/corvana.log" || fail "the log does not show the choice"

wait_for 100 album_at 1280 0 || fail "the album did not move to the top-right of monitor L"
[ "$(photos_of_album 1280 0)" = "$photos" ] || fail "moving the album drew other photos"
expect_pixel 640 400 "$green" "the centre of the album monitor L"
expect_pixel 1640 300 "$green" "the centre of monitor R, its own picture"
expect_pixel $((2000 - 420)) 115 "$desktop" "monitor R where the album was"
click_answers $((1280 - 420)) 115 "on slot 0: showing"
click_answers $((2000 - 420)) 115 "no slot"

kill -TERM "$corvana"
wait_for 100 ended "$corvana" || fail "Corvana did not end"
grep -q "message box \[Pictaro View\]" "$work/corvana.log" && fail "Corvana reported an error"
echo "PASS"
