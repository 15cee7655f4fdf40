#!/usr/bin/env bash
# A click on a photo of the album on a real X server's bare desktop: Corvana with the real
# qvmmousehook.so opens the viewer with that slot's photo, sized and centred for the screen; the
# wheel zooms it about its centre; Esc, a click on it and another window taking the keyboard close
# it; a click beside the album or on an ordinary window does nothing, one on a window marked as
# the desktop counts. Without the hook library or in a Wayland session Corvana runs and clicks do
# nothing.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
binary_dir=${PICTARO_BINARY_DIR:?}

require_tools Xvfb xdotool import convert xprop xev
require_built "$app_dir/Corvana"
[ -f "$app_dir/qvmmousehook.so" ] || { echo "FAIL: $app_dir/qvmmousehook.so is not built"; exit 1; }
make_work_folder click

# The viewer's window while it is shown; sets viewer.
find_viewer() { viewer=$(visible_window ' - Pictaro View$'); [ -n "$viewer" ]; }
no_viewer() { ! find_viewer; }
# "X Y WIDTH HEIGHT" of the shown viewer.
viewer_bounds() {
  find_viewer || return 1
  local X= Y= WIDTH= HEIGHT=  # empty when the window went before it was measured
  eval "$(xdotool getwindowgeometry --shell "$viewer" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  echo "$X $Y $WIDTH $HEIGHT"
}
viewer_at() { [ "$(viewer_bounds)" = "$1" ]; }

clicks_received() { grep -c "received message 1928" "$1"; }

# --- a user of its own, with two photos and a two-slot layout ---------------------------------
make_private_user "$work/photos"
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY XDG_SESSION_TYPE PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1

convert -size 1280x800 xc:'#00FF00' "PNG24:$work/green.png"
# On the 1280 pixels wide screen: slot 0's box x 760..960, y 40..190; slot 1's x 1030..1230,
# y 100..250.
write_two_slot_album 300x400 "$work/green.png"

start_xvfb

# The viewer for each photo on the 1280 x 800 screen: its own size, centred.
declare -A bounds_of=([255,0,0]="440 250 400 300" [0,0,255]="490 200 300 400")
declare -A name_of=([255,0,0]=red.png [0,0,255]=blue.png)

"$work/app/Corvana" 2>"$work/corvana.log" &
corvana=$!
wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "start-up did not complete"
grep -q "mouse hook set" "$work/corvana.log" || fail "the hook library was not loaded"
grep -q "qvmmousehook:" "$work/corvana.log" && fail "the hook library could not watch clicks"
# Both slots show one of the photos once the first tick has installed the album.
album_shown() {
  capture_root || return 1
  [ -n "${bounds_of[$(pixel "$work/root.png" 860 115)]:-}" ] &&
    [ -n "${bounds_of[$(pixel "$work/root.png" 1130 175)]:-}" ]
}
wait_for 100 album_shown || fail "the album did not appear on the root window"
slot0_colour=$(pixel "$work/root.png" 860 115)
slot1_colour=$(pixel "$work/root.png" 1130 175)
[ -n "${bounds_of[$slot0_colour]:-}" ] || fail "slot 0 shows $slot0_colour, not one of the photos"
[ -n "${bounds_of[$slot1_colour]:-}" ] || fail "slot 1 shows $slot1_colour, not one of the photos"
[ "$slot0_colour" != "$slot1_colour" ] || fail "both slots show the same photo"

# --- a click on slot 0's photo opens the viewer with that photo -------------------------------
no_viewer || fail "a viewer is shown before any click"
xdotool mousemove 860 115 click 1
wait_for 50 find_viewer || fail "a click on slot 0 opened no viewer"
wait_for 20 viewer_at "${bounds_of[$slot0_colour]}" ||
  fail "the viewer is at $(viewer_bounds), expected ${bounds_of[$slot0_colour]} for $slot0_colour"
[ "$(xdotool getwindowname "$viewer")" = "${name_of[$slot0_colour]} - Pictaro View" ] ||
  fail "the viewer's title is '$(xdotool getwindowname "$viewer")', not the photo's name"
sleep 0.3
capture_root || fail "could not capture the viewer"
cp "$work/root.png" "$binary_dir/tests/corvana_click_viewer.png" 2>/dev/null
read -r vx vy vw vh <<<"${bounds_of[$slot0_colour]}"
[ "$(pixel "$work/root.png" $((vx + vw / 2)) $((vy + vh / 2)))" = "$slot0_colour" ] ||
  fail "the viewer does not show slot 0's photo"
[ "$(pixel "$work/root.png" $((vx + 2)) $((vy + 2)))" = "$slot0_colour" ] ||
  fail "the photo does not fill the viewer"

# --- the wheel zooms about the centre: back 98 percent, forward 100 again ----------------------
xdotool mousemove $((vx + vw / 2)) $((vy + vh / 2)) click 5
shrunk_w=$((vw * 98 / 100)) shrunk_h=$((vh * 98 / 100))
shrunk="$((vx + (vw - shrunk_w) / 2)) $((vy + (vh - shrunk_h) / 2)) $shrunk_w $shrunk_h"
wait_for 20 viewer_at "$shrunk" || fail "wheel back: the viewer is at $(viewer_bounds), expected $shrunk"
xdotool click 4
wait_for 20 viewer_at "$vx $vy $vw $vh" || fail "wheel forward: the viewer is at $(viewer_bounds)"

# --- Esc closes it -------------------------------------------------------------------------------
xdotool key Escape
wait_for 30 no_viewer || fail "Esc did not close the viewer"

# --- slot 1 by the overlap-free centre, then a click on the viewer closes it -------------------
xdotool mousemove 1130 175 click 1
wait_for 50 viewer_at "${bounds_of[$slot1_colour]}" ||
  fail "a click on slot 1 gave the viewer at $(viewer_bounds), expected ${bounds_of[$slot1_colour]}"
received=$(clicks_received "$work/corvana.log")
read -r vx vy vw vh <<<"${bounds_of[$slot1_colour]}"
# Held like a finger does: the library looks under the pointer when the button goes down, and a
# release within microseconds (xdotool's click) could hide the viewer before it has looked.
xdotool mousemove $((vx + 20)) $((vy + 20)) mousedown 1 sleep 0.15 mouseup 1
wait_for 30 no_viewer || fail "a click on the viewer did not close it"
sleep 0.3
[ "$(clicks_received "$work/corvana.log")" = "$received" ] || fail "a click on the viewer was posted as a desktop click"

# --- a click beside the album: the message arrives, nothing opens -------------------------------
xdotool mousemove 300 600 click 1
wait_for 30 grep -q "desktop click at 300,600: no slot" "$work/corvana.log" ||
  fail "the click beside the album did not arrive"
sleep 0.5
no_viewer || fail "a click beside the album opened the viewer"

# --- an ordinary window over the album hides the desktop; marked as the desktop it counts --------
xev -geometry 1280x800+0+0 -name pictaro-desktop >/dev/null 2>&1 &
find_xev() { xev_window=$(visible_window '^pictaro-desktop$'); [ -n "$xev_window" ]; }
wait_for 50 find_xev || fail "the covering window did not appear"
received=$(clicks_received "$work/corvana.log")
xdotool mousemove 860 115 click 1
sleep 0.5
[ "$(clicks_received "$work/corvana.log")" = "$received" ] || fail "a click on an ordinary window was posted"
no_viewer || fail "a click on an ordinary window opened the viewer"
xprop -id "$xev_window" -f _NET_WM_WINDOW_TYPE 32a -set _NET_WM_WINDOW_TYPE _NET_WM_WINDOW_TYPE_DESKTOP
xdotool mousemove 860 115 click 1
wait_for 50 viewer_at "${bounds_of[$slot0_colour]}" || fail "a click on the desktop window opened no viewer"
# Another window taking the keyboard deactivates the viewer, which closes.
xdotool windowfocus "$xev_window"
wait_for 30 no_viewer || fail "the viewer stayed when another window became active"
kill %xev 2>/dev/null

# --- SIGTERM: DelHook stops the watcher, Corvana ends cleanly -------------------------------------
started=$(date +%s%N)
kill -TERM "$corvana"
wait_for 100 ended "$corvana" || fail "SIGTERM did not end Corvana"
wait "$corvana"; status=$?
[ "$status" -eq 0 ] || fail "Corvana ended with status $status"
ended_ms=$((($(date +%s%N) - started) / 1000000))
[ "$ended_ms" -le 5000 ] || fail "ending took $ended_ms ms"
grep -q "shut down" "$work/corvana.log" || fail "the shut-down steps did not run"

# Starts Corvana with the given environment changes, clicks slot 0 and expects nothing; $1: log.
expect_no_clicks() {
  local log=$1; shift
  env "$@" "$work/app/Corvana" 2>"$work/$log.log" &
  local pid=$!
  wait_for 150 grep -q "start-up complete" "$work/$log.log" || fail "$log: start-up did not complete"
  xdotool mousemove 860 115 click 1
  sleep 1
  grep -q "received message 1928" "$work/$log.log" && fail "$log: a click was posted"
  no_viewer || fail "$log: a click opened the viewer"
  kill -TERM "$pid"; wait "$pid"; local status=$?
  [ "$status" -eq 0 ] || fail "$log: Corvana ended with status $status"
}

# --- a Wayland session: the library says it cannot watch clicks ---------------------------------
expect_no_clicks wayland WAYLAND_DISPLAY=pictaro-no-such-wayland QT_QPA_PLATFORM=xcb
grep -q "qvmmousehook: desktop clicks are not watched: a Wayland session" "$work/wayland.log" ||
  fail "in a Wayland session the library did not say that it cannot watch clicks"

# --- without the library Corvana runs, clicks do nothing -----------------------------------------
rm "$work/app/qvmmousehook.so"
expect_no_clicks missing
grep -q "running without the mouse hook library" "$work/missing.log" ||
  fail "Corvana did not notice the missing library"

echo "PASS"
