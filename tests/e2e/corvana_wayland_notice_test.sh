#!/usr/bin/env bash
# Corvana on a Wayland desktop without a backend (sway), shown on a real X server with a tray:
# the user is told once, in a message box and in the tray icon's hint, that the album cannot be
# shown on this desktop; Corvana keeps running for its tray and command line, changes nothing
# on the desktop, and ends cleanly.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}

require_tools Xvfb xdotool import convert compare trayer xwininfo
require_built "$app_dir/Corvana"
make_work_folder wayland-notice

make_private_user "$work/photos"
unset QT_QPA_PLATFORM XDG_SESSION_TYPE PICTARO_DESKTOP_BACKEND PICTARO_TEST_NO_MODAL
export PICTARO_DEBUG=1
convert -size 400x300 xc:'#FF0000' "PNG24:$work/photos/red.png"
printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"

start_xvfb
start_trayer top
capture_root "$work/before.png" || fail "could not capture the root window"

# A Wayland session of sway; Qt itself is shown on the X server (XWayland's part here).
WAYLAND_DISPLAY=pictaro-no-such-wayland XDG_CURRENT_DESKTOP=sway QT_QPA_PLATFORM=xcb \
  "$work/app/Corvana" 2>"$work/corvana.log" &
corvana=$!
wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "start-up did not complete"
grep -q 'desktop backend headless: a Wayland session, and XDG_CURRENT_DESKTOP "sway"' \
  "$work/corvana.log" || fail "the debug log does not name the backend and why"

find_notice() { notice=$(visible_window '^Pictaro$'); [ -n "$notice" ]; }
wait_for 100 find_notice || fail "no message box about the desktop"
grep -q 'message box \[Pictaro\]: Pictaro cannot put the photo album on this desktop: the Wayland desktop "sway"' \
  "$work/corvana.log" || fail "the message does not say that the album cannot be shown, and why"
grep -q "tray hint: Pictaro / The photo album cannot be shown on this desktop." "$work/corvana.log" ||
  fail "the tray icon's hint does not say that the album cannot be shown"
xdotool key --clearmodifiers Return
wait_for 50 bash -c "! xdotool search --onlyvisible --name '^Pictaro\$' >/dev/null 2>&1" ||
  fail "the message box did not close"

# Ticks go on (the album is composed and kept, the desktop is told nothing): no second message.
sleep 4
kill -0 "$corvana" 2>/dev/null || fail "Corvana ended after the notice"
[ "$(grep -c "Pictaro cannot put the photo album" "$work/corvana.log")" -eq 1 ] ||
  fail "the notice came more than once"
[ -z "$(visible_window '^Pictaro$')" ] || fail "a second message box is shown"
grep -q "found no system tray" "$work/corvana.log" && fail "a tray was there, yet Corvana said none"
icon_docked() {
  xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {found = 1} found && /"Corvana": \("Corvana" "Corvana"\)/ {ok = 1} END {exit !ok}'
}
wait_for 50 icon_docked || fail "the icon is not in the tray"
# The root below the tray's panel (the top 30 rows) is as it was.
capture_root "$work/after.png" || fail "could not capture the root window"
for picture in before after; do
  convert "$work/$picture.png" -crop 1280x770+0+30 +repage "$work/$picture-desk.png"
done
changed=$(compare -metric AE "$work/before-desk.png" "$work/after-desk.png" null: 2>&1)
[ "${changed%% *}" = 0 ] || fail "the X server's root changed ($changed pixels)"

# The command line still reaches it, and it ends cleanly.
"$work/app/Corvana" --status >"$work/status.txt" 2>>"$work/corvana.log" || fail "--status got no answer"
"$work/app/Corvana" --quit 2>>"$work/corvana.log" || fail "--quit was not taken"
wait_for 100 ended "$corvana" || fail "Corvana did not end"
wait "$corvana"; status=$?
[ "$status" -eq 0 ] || fail "Corvana ended with status $status"
grep -q "message box \[Pictaro View\]" "$work/corvana.log" && fail "Corvana reported an error"

echo "PASS"
