#!/usr/bin/env bash
# A screen at 200 % (Xft.dpi 192 set with xrdb before Corvana starts): the layout's logical
# pixels become two device pixels, so the album on the bare X11 root is twice the size of the
# layout, its slots at twice their distances from the top-right corner, and a click on a photo
# still opens it while a click where the photo would lie at 100 % finds no slot. Set back to
# Xft.dpi 96 while Corvana runs, the same photos come back at the layout's own size.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}

require_tools Xvfb xrdb xdotool import convert
require_built "$app_dir/Corvana"
[ -f "$app_dir/qvmmousehook.so" ] || { echo "FAIL: $app_dir/qvmmousehook.so is not built"; exit 1; }
make_work_folder hidpi

make_private_user "$work/photos"
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY XDG_SESSION_TYPE PICTARO_DESKTOP_BACKEND
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1

# Both photos 4:3, as the boxes are: each fills its box exactly, at any scale. In layout pixels
# the boxes lie as write_two_slot_album says; at scale s every number is s times as large.
write_two_slot_album 400x300 "" "10 20 30"
width=1600

start_xvfb ${width}x900
echo "Xft.dpi: 192" | xrdb -merge || fail "xrdb could not set Xft.dpi"

is_photo() { [ "$1" = "$red" ] || [ "$1" = "$blue" ]; }
at() { pixel "$work/root.png" "$1" "$2"; }
# Slot boxes at scale $1 on the root: "left top right bottom" (right and bottom exclusive).
box0() { echo $((width - 520 * $1)) $((40 * $1)) $((width - 320 * $1)) $((190 * $1)); }
box1() { echo $((width - 250 * $1)) $((100 * $1)) $((width - 50 * $1)) $((250 * $1)); }
# True when the capture shows a photo just inside every corner of the box "$@" and the desktop
# just outside its left and top edges.
photo_fills() {
  local l=$1 t=$2 r=$3 b=$4
  is_photo "$(at $l $t)" && is_photo "$(at $((r - 1)) $t)" && is_photo "$(at $l $((b - 1)))" &&
    is_photo "$(at $((r - 1)) $((b - 1)))" && [ "$(at $((l - 1)) $((t + 5)))" = "$desktop" ] &&
    [ "$(at $((l + 5)) $((t - 1)))" = "$desktop" ]
}
album_at_scale() { capture_root && photo_fills $(box0 "$1") && photo_fills $(box1 "$1"); }
photos_at_scale() { local b0 b1; b0=($(box0 "$1")); b1=($(box1 "$1")); echo "$(at $((b0[0] + 5)) $((b0[1] + 5))) $(at $((b1[0] + 5)) $((b1[1] + 5)))"; }

# --- 200 %: twice the size in device pixels -------------------------------------------------------
"$work/app/Corvana" 2>"$work/corvana.log" &
wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "start-up did not complete"
grep -q "screens ${width}x900 at scale 2" "$work/corvana.log" || fail "the log does not show scale 2"
wait_for 100 album_at_scale 2 || fail "the album is not at twice the layout's size (boxes $(box0 2) and $(box1 2))"
photos=$(photos_at_scale 2)
# Where slot 0 would lie at 100 % (x R-520..R-320, y 40..190) is now the gap between the slots.
[ "$(at $((width - 420)) 100)" = "$desktop" ] || fail "($((width - 420)),100) shows $(at $((width - 420)) 100): the album is not scaled"
read -r l0 t0 r0 b0 <<<"$(box0 2)"; read -r l1 t1 r1 b1 <<<"$(box1 2)"
click_answers $(((l0 + r0) / 2)) $(((t0 + b0) / 2)) "on slot 0: showing"
click_answers $((r1 - 3)) $((b1 - 3)) "on slot 1: showing"
click_answers $((width - 420)) 100 "no slot"

# --- back to 100 % while running: the same photos at the layout's own size -----------------------
echo "Xft.dpi: 96" | xrdb -merge || fail "xrdb could not set Xft.dpi back"
wait_for 100 album_at_scale 1 || fail "the album did not follow Xft.dpi 96 (boxes $(box0 1) and $(box1 1))"
[ "$(photos_at_scale 1)" = "$photos" ] || fail "the scale change drew other photos"
click_answers $((width - 420)) 100 "on slot 0: showing"
click_answers $(((l0 + r0) / 2)) $(((t0 + b0) / 2)) "no slot"
echo "PASS"
