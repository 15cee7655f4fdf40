#!/usr/bin/env bash
# Corvana's command line acts on the running instance on a real X server (bare X11 backend):
# --status tells the layout, the album's state and its photos; --change-photos puts other photos
# on the desktop; --hide puts the user's wallpaper on the root window and --show the album back;
# --layout switches by name; unknown options and an unknown layout give their exit codes; --quit
# ends Corvana with the user's wallpaper restored; without an instance the command says so.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
require_tools Xvfb import convert
require_built "$app_dir/Corvana"
make_work_folder control

make_private_user "$work/photos" "$work/pictures"
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1
corvana="$work/app/Corvana"

for colour in FF0000 00FF00 0000FF FFFF00 00FFFF FF00FF; do
  convert -size 400x300 "xc:#$colour" "PNG24:$work/photos/$colour.png"
done
printf '%s\r\n' "$work/photos" >"$work/app/dirs.lis"
original="$work/pictures/original.png"
convert -size 1280x800 xc:'#808080' "PNG24:$original"
write_layout_list 'One slot' Corner
write_layout 1 - - "220 0 200 150"
write_layout 2 - - "100 500 100 100"
write_registry "$original" 2 0 '"AddShadow"=dword:00000000' '"Transparency"=dword:000000ff' \
  '"AutoChange"=dword:00000001'

start_xvfb

# --- no instance yet ---------------------------------------------------------------------------
"$corvana" --status >"$work/out" 2>"$work/err"; status=$?
[ "$status" -eq 1 ] || fail "--status without an instance ended with $status, expected 1"
grep -q "Pictaro is not running" "$work/err" || fail "--status without an instance: $(cat "$work/err")"
"$corvana" --help >"$work/out" 2>&1 || fail "--help failed"
grep -q -- "--change-photos" "$work/out" || fail "--help does not list --change-photos"
"$corvana" --frobnicate >/dev/null 2>&1; status=$?
[ "$status" -eq 2 ] || fail "an unknown option ended with $status, expected 2"

# --- a running instance with the album on the desktop --------------------------------------------
"$corvana" 2>"$work/corvana.log" &
corvana_pid=$!
wait_for 200 grep -q "start-up complete" "$work/corvana.log" || fail "Corvana did not start"
# The album is anchored at the top-right: layout 1's photo lies at x 1080 .. 1279, y 0 .. 149,
# over the grey original.
album_shown() { capture_root && [ "$(pixel "$work/root.png" 10 10)" = "128,128,128" ] &&
  [ "$(pixel "$work/root.png" 1100 50)" != "128,128,128" ]; }

# A command right at start-up, before the first tick: the user's wallpaper stays the original.
"$corvana" --change-photos || fail "--change-photos at start-up failed"
wait_for 200 album_shown || fail "the album did not reach the root window over the original"
"$corvana" --status >"$work/status" 2>"$work/err" || fail "--status failed: $(cat "$work/err")"
grep -q "^layout: 1 One slot$" "$work/status" || fail "--status layout: $(cat "$work/status")"
grep -q "^album: shown" "$work/status" || fail "--status album: $(cat "$work/status")"
grep -q "^next photo change: 20[0-9-]* [0-9:]*$" "$work/status" || fail "--status next: $(cat "$work/status")"
first_photo=$(sed -n 's/^photo 1: //p' "$work/status")
[ -f "$first_photo" ] || fail "--status names no photo on the desktop: $(cat "$work/status")"

# Other photos: the status names another one (six photos, drawn without repeats).
"$corvana" --change-photos || fail "--change-photos failed"
other_photo() {
  "$corvana" --status >"$work/status" 2>/dev/null &&
    ! grep -q "(composing)" "$work/status" &&
    [ "$(sed -n 's/^photo 1: //p' "$work/status")" != "$first_photo" ]
}
wait_for 100 other_photo || fail "--change-photos did not change the photo: $(cat "$work/status")"
colour=$(basename "$(sed -n 's/^photo 1: //p' "$work/status")" .png)
want="$((16#${colour:0:2})),$((16#${colour:2:2})),$((16#${colour:4:2}))"
wait_for 100 root_shows 1100 50 "$want" || fail "the root window does not show the new photo $want"

"$corvana" --hide || fail "--hide failed"
wait_for 50 root_shows 1100 50 "128,128,128" || fail "--hide did not put the original back"
grep -q "^album: hidden" <("$corvana" --status) || fail "--status after --hide does not say hidden"
"$corvana" --toggle >"$work/out" || fail "--toggle failed"
grep -q "^shown$" "$work/out" || fail "--toggle did not say shown: $(cat "$work/out")"
wait_for 100 album_shown || fail "--toggle did not put the album back"

# --- layouts by name -----------------------------------------------------------------------------
"$corvana" --layout "No such layout" 2>"$work/err"; status=$?
[ "$status" -eq 3 ] || fail "an unknown layout ended with $status, expected 3"
grep -q 'no layout named "No such layout"' "$work/err" || fail "unknown layout: $(cat "$work/err")"
"$corvana" --layout corner || fail "--layout corner failed"
# The album is anchored at the top-right: layout 2's one photo (100 x 75) lies at x 1180 .. 1279,
# y 0 .. 74, so the left part of layout 1's place shows the original again.
switched() { capture_root && [ "$(pixel "$work/root.png" 1230 30)" != "128,128,128" ] &&
  [ "$(pixel "$work/root.png" 1100 50)" = "128,128,128" ]; }
wait_for 100 switched || fail "--layout did not put layout 2 on the desktop"
grep -q "^layout: 2 Corner$" <("$corvana" --status) || fail "--status after --layout"

# --- quit ----------------------------------------------------------------------------------------
"$corvana" --quit || fail "--quit failed"
wait_for 100 ended "$corvana_pid" || fail "--quit did not end Corvana"
wait "$corvana_pid"; status=$?
[ "$status" -eq 0 ] || fail "Corvana ended with $status after --quit"
root_shows 1230 30 "128,128,128" || fail "the original is not back after --quit"
echo "PASS"
