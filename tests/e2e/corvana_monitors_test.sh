#!/usr/bin/env bash
# Several monitors on a real X server (RandR monitors set with xrandr --setmonitor) and a bare
# desktop: the album hangs at the primary monitor's top-right corner once, every monitor shows
# the user's centred wallpaper as its own desktop draws it, a click on a photo opens it and the
# same spot on the other monitor does nothing. Monitors swapped while Corvana runs (the primary,
# smaller one moves from right to left and the larger one becomes primary) and a resolution
# change are followed with the same photos, and the clicks follow.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}

require_tools Xvfb xrandr xdotool import convert
require_built "$app_dir/Corvana"
[ -f "$app_dir/qvmmousehook.so" ] || { echo "FAIL: $app_dir/qvmmousehook.so is not built"; exit 1; }
make_work_folder monitors

make_private_user "$work/photos"
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY XDG_SESSION_TYPE PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1

convert -size 200x200 xc:'#00FF00' "PNG24:$work/green.png"
write_two_slot_album 300x400 "$work/green.png" "10 20 30"
green=0,255,0

start_xvfb 2000x900
xrandr --newmode 1600x900 100 1600 1601 1602 1603 900 901 902 903 >/dev/null 2>&1
xrandr --addmode screen 1600x900 || fail "Xvfb took no second mode"

# Two monitors: "$1" is "small-right" (a 1280 x 800 one at the left, a primary 720 x 600 one at
# its right) or "small-left" (the 720 x 600 one at the left, the primary 1280 x 800 at its right).
set_monitors() {
  xrandr --delmonitor L >/dev/null 2>&1; xrandr --delmonitor R >/dev/null 2>&1
  if [ "$1" = small-right ]; then
    xrandr --setmonitor L 1280/338x800/211+0+0 screen && xrandr --setmonitor '*R' 720/190x600/158+1280+0 none
  else
    xrandr --setmonitor L 720/190x600/158+0+0 none && xrandr --setmonitor '*R' 1280/338x800/211+720+0 screen
  fi >/dev/null || fail "xrandr did not set the monitors $1"
}

is_photo() { [ "$1" = "$red" ] || [ "$1" = "$blue" ]; }
# True once the album's two photos show at the album monitor's corner (right edge $1, top $2).
album_at() {
  capture_root || return 1
  is_photo "$(pixel "$work/root.png" $(($1 - 420)) $(($2 + 115)))" &&
    is_photo "$(pixel "$work/root.png" $(($1 - 150)) $(($2 + 175)))"
}
shows() { [ "$(pixel "$work/root.png" "$1" "$2")" = "$3" ]; }
expect_pixel() {  # x y colour what
  local got; got=$(pixel "$work/root.png" "$1" "$2")
  [ "$got" = "$3" ] || fail "$4: ($1,$2) shows $got, not $3"
}
photos_of_album() { echo "$(pixel "$work/root.png" $(($1 - 420)) $(($2 + 115))) $(pixel "$work/root.png" $(($1 - 150)) $(($2 + 175)))"; }

# --- the primary, smaller monitor at the right ---------------------------------------------------
set_monitors small-right
"$work/app/Corvana" 2>"$work/corvana.log" &
wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "start-up did not complete"
wait_for 100 album_at 2000 0 || fail "the album is not at the top-right of the primary monitor (right edge 2000)"
photos=$(photos_of_album 2000 0)
# The other monitor keeps the user's picture, centred on it; the same corner spot there is desktop.
expect_pixel 640 400 "$green" "the centre of the left monitor"
expect_pixel 1279 0 "$desktop" "the left monitor's top-right corner"
expect_pixel $((1280 - 420)) 115 "$desktop" "the left monitor where the album would be"
expect_pixel 1640 300 "$green" "the centre of the album monitor"
expect_pixel 1300 890 "$desktop" "the root below the album monitor"
grep -q "screens 2000x900 at scale 1: .*\*R 720x600+1280+0" "$work/corvana.log" ||
  fail "the log does not show the two monitors"
click_answers $((2000 - 420)) 115 "on slot 0: showing"
click_answers $((1280 - 420)) 115 "no slot"

# --- swapped while running: the primary, larger monitor at the right ----------------------------
set_monitors small-left
# The centre of the now smaller left monitor was desktop before.
wait_for 100 eval 'album_at 2000 0 && shows 360 300 "$green"' || fail "the album did not follow the swapped monitors"
expect_pixel 1360 400 "$green" "the centre of the album monitor"
expect_pixel $((720 - 420)) 115 "$desktop" "the left monitor where the album would be"
[ "$(photos_of_album 2000 0)" = "$photos" ] || fail "the monitor change drew other photos"
click_answers $((2000 - 150)) 175 "on slot 1: showing"
click_answers $((720 - 150)) 175 "no slot"

# --- one monitor, and its resolution changed ----------------------------------------------------
xrandr --delmonitor L && xrandr --delmonitor R || fail "xrandr did not remove the monitors"
wait_for 100 eval 'album_at 2000 0 && shows 1000 450 "$green"' || fail "the album did not follow back to one monitor"
changed=$(date +%s%N)
xrandr --output screen --mode 1600x900 || fail "xrandr did not change the resolution"
wait_for 100 album_at 1600 0 || fail "the album did not follow the resolution change"
echo "the album followed the resolution change in $((($(date +%s%N) - changed) / 1000000)) ms"
[ "$(photos_of_album 1600 0)" = "$photos" ] || fail "the resolution change drew other photos"
expect_pixel 800 450 "$green" "the centre of the smaller screen"
click_answers $((1600 - 420)) 115 "on slot 0: showing"
echo "PASS"
