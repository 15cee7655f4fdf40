#!/usr/bin/env bash
# Corvana's tray on a real X server: with no tray the user is told once and the album stays; a
# tray started later (trayer) gets the icon; a right click opens the menu, "50%" stores 127 and
# re-blends the same photo over the original wallpaper; a left click opens the menu too;
# "Show/Hiden Photos" puts the original wallpaper back; "Exit" ends Corvana cleanly.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}

require_tools Xvfb xdotool import convert compare trayer xwininfo
require_built "$app_dir/Corvana"
make_work_folder tray

# Whether the root window's pixel ($1, $2) is within 2 of "R,G,B" $3.
root_near() {
  capture_root "$work/now.png" || return 1
  local r g b er eg eb
  IFS=, read -r r g b <<<"$(pixel "$work/now.png" "$1" "$2")"
  IFS=, read -r er eg eb <<<"$3"
  (( r - er <= 2 && er - r <= 2 && g - eg <= 2 && eg - g <= 2 && b - eb <= 2 && eb - b <= 2 ))
}
registry_has() { grep -q "^\"$1\"=$2" "$XDG_CONFIG_HOME/Pictaro/registry.reg"; }

# --- a user of its own: two one-colour photos, one big slot, a green wallpaper -----------------
make_private_user "$work/photos"
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY XDG_SESSION_TYPE PICTARO_DESKTOP_BACKEND
unset PICTARO_TEST_NO_MODAL
export PICTARO_DEBUG=1

convert -size 400x300 xc:'#FF0000' "PNG24:$work/photos/red.png"
convert -size 400x300 xc:'#0000FF' "PNG24:$work/photos/blue.png"
convert -size 1280x800 xc:'#00FF00' "PNG24:$work/green.png"
printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"
write_layout_list One
# One slot without a frame; the offsets put it at x 680..1080, y 200..500 of the 1280 x 800 screen.
write_layout 1 200 200 "600 200 400 300"
write_registry "$work/green.png" 0 0 '"AddShadow"=dword:00000000' '"Transparency"=dword:000000ff' \
  '"AutoChange"=dword:00000000' '"ChangeWallpaper"=dword:00000000'
slot_x=880 slot_y=350 outside_x=200 outside_y=600
green="0,255,0"
declare -A blend_of=([255,0,0]="127,128,0" [0,0,255]="0,128,127")

start_xvfb

# --- no tray at all: told once, the album goes on ----------------------------------------------
"$work/app/Corvana" 2>"$work/corvana.log" &
corvana=$!
wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "start-up did not complete"
album_shown() {
  capture_root "$work/now.png" || return 1
  [ -n "${blend_of[$(pixel "$work/now.png" $slot_x $slot_y)]:-}" ]
}
wait_for 100 album_shown || fail "the album did not appear on the root window"
photo=$(pixel "$work/now.png" $slot_x $slot_y)
find_notice() { notice=$(visible_window '^Pictaro$'); [ -n "$notice" ]; }
wait_for 100 find_notice || fail "no notice that the desktop has no tray"
grep -q "message box \[Pictaro\]: Pictaro found no system tray" "$work/corvana.log" ||
  fail "the notice does not say that there is no tray"
xdotool key --clearmodifiers Return
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Pictaro\$' >/dev/null 2>&1" ||
  fail "the notice did not close"
kill -0 "$corvana" 2>/dev/null || fail "Corvana ended after the notice"
sleep 1
[ "$(grep -c "no system tray on this desktop" "$work/corvana.log")" -eq 1 ] || fail "the notice came twice"

# --- a tray appears: the icon docks in it ------------------------------------------------------
start_trayer top
wait_for 100 tray_icon_docked || fail "the icon did not dock into the tray"
sleep 0.5

# The popup menu while it is shown; items are chosen with the keyboard the menu grabs.
menu_shown() {
  local id
  for id in $(xdotool search --onlyvisible --class Corvana 2>/dev/null); do
    local HEIGHT=0
    eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^HEIGHT=')"
    ((HEIGHT > 150)) && return 0
  done
  return 1
}
menu_hidden() { ! menu_shown; }
open_menu() {  # $1: mouse button
  xdotool mousemove "$icon_x" "$icon_y" click "$1"
  wait_for 30 menu_shown || fail "button $1 on the icon opened no menu"
  sleep 0.3
}
keys() { for key in "$@"; do xdotool key "$key"; sleep 0.15; done; }

# --- right click, Options > Set Transparency > 50% ---------------------------------------------
capture_root "$work/before.png" || fail "could not capture the root window"
before=$(pixel "$work/before.png" $slot_x $slot_y)
[ "$before" = "$photo" ] || fail "the slot shows $before, expected the photo $photo"
open_menu 3
# Show/Hiden Photos, Change Photos, Select Layouts, Edit Layout, Layouts Manager, Change
# Wallpaper, Change Wallpaper Settings, Options; then Config Photos Folder, Set interval, Double
# click action, Set Transparency; then 25%, 50%.
keys Down Down Down Down Down Down Down Down Right Down Down Down Right Down Return
wait_for 50 registry_has Transparency 'dword:0000007f' || fail "50% did not store 127"
wait_for 50 root_near $slot_x $slot_y "${blend_of[$photo]}" ||
  fail "the slot shows $(pixel "$work/now.png" $slot_x $slot_y) after 50%, expected ${blend_of[$photo]}"
capture_root "$work/after.png"
changed=$(compare -metric AE "$work/before.png" "$work/after.png" null: 2>&1)
[ "${changed%% *}" -gt 100000 ] || fail "only $changed pixels changed with the blend"
[ "$(pixel "$work/after.png" $outside_x $outside_y)" = "$green" ] || fail "the wallpaper beside the album changed"

# --- a left click opens the menu as well -------------------------------------------------------
open_menu 1
keys Escape
wait_for 30 menu_hidden || fail "Escape did not close the menu"

# --- Show/Hiden Photos: the original wallpaper comes back --------------------------------------
open_menu 3
keys Down Return
wait_for 50 root_near $slot_x $slot_y "$green" || fail "hiding the photos did not restore the wallpaper"
grep -q "^\"Wallpaper\"=\"$work/green.png\"" "$XDG_CONFIG_HOME/Pictaro/registry.reg" ||
  fail "the desktop's wallpaper value is not the original"

# --- Exit: a clean end ---------------------------------------------------------------------------
open_menu 3
keys Up Return
wait_for 100 ended "$corvana" || fail "Exit did not end Corvana"
wait "$corvana"; status=$?
[ "$status" -eq 0 ] || fail "Corvana ended with status $status"
grep -q "shut down" "$work/corvana.log" || fail "the shut-down steps did not run"
root_near $outside_x $outside_y "$green" || fail "the wallpaper is not the original after Exit"

echo "PASS"
