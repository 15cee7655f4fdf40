#!/usr/bin/env bash
# XFCE with a real xfconfd on a private session bus and two RandR monitors on Xvfb, each with its
# own backdrop: the album goes to the primary monitor's backdrop only; the album monitor chosen
# in the tray menu takes it, the monitor it leaves gets its own picture and placement back, and
# after SIGTERM every backdrop is as it was.
set -uo pipefail
if [ -z "${PICTARO_E2E_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is not installed"; exit 0; }
  exec dbus-run-session -- env PICTARO_E2E_SESSION=1 bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}

require_tools Xvfb xrandr xfconf-query xdotool trayer xwininfo convert
require_built "$app_dir/Corvana"
make_work_folder xfce_album_monitor
make_private_user "$work/photos"
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR ||
  fail "the session bus does not take the private user's folders"
unset QT_QPA_PLATFORM PICTARO_DESKTOP_BACKEND WAYLAND_DISPLAY XDG_SESSION_TYPE
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1 XDG_CURRENT_DESKTOP=XFCE

convert -size 400x300 xc:'#FF0000' "PNG24:$work/photos/red.png"
printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"
convert -size 320x200 xc:'#00FF00' "PNG24:$work/left.png"
convert -size 320x200 xc:'#0000FF' "PNG24:$work/right.png"

# A 1280 x 800 monitor "L" at the left, the primary 720 x 600 one "R" at its right.
start_xvfb 2000x900
xrandr --setmonitor L 1280/338x800/211+0+0 screen >/dev/null &&
  xrandr --setmonitor '*R' 720/190x600/158+1280+0 none >/dev/null || fail "xrandr did not set the monitors"
start_trayer bottom

set_property() {  # property type value
  xfconf-query -c xfce4-desktop -p "$1" -n -t "$2" -s "$3" || fail "xfconf-query cannot set $1"
}
set_property /backdrop/screen0/monitorL/workspace0/last-image string "$work/left.png"
set_property /backdrop/screen0/monitorL/workspace0/image-style int 5
set_property /backdrop/screen0/monitorR/workspace0/last-image string "$work/right.png"
set_property /backdrop/screen0/monitorR/workspace0/image-style int 1
channel() { xfconf-query -c xfce4-desktop -l -v | sort; }
channel >"$work/before.txt"
image_of() { xfconf-query -c xfce4-desktop -p "/backdrop/screen0/monitor$1/workspace0/last-image"; }
style_of() { xfconf-query -c xfce4-desktop -p "/backdrop/screen0/monitor$1/workspace0/image-style"; }
shows_album() { image_of "$1" | grep -q 'Pictaro\.bmp$'; }

"$work/app/Corvana" 2>"$work/corvana.log" &
corvana=$!
wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "start-up did not complete"
grep -q "desktop backend xfce" "$work/corvana.log" || fail "Corvana did not use the XFCE backend"
wait_for 150 shows_album R || fail "the album never reached the primary monitor's backdrop"
[ "$(image_of L)" = "$work/left.png" ] || fail "monitor L's backdrop was written: $(image_of L)"
wait_for 100 tray_icon_docked || fail "the icon did not dock into the tray"
sleep 0.5

# Options > Album Monitor > L, the entry after the primary R.
choose_in_tray_menu Down Down Down Down Down Down Down Down Right Down Down Down Down Down Down \
  Right Down Return
wait_for 150 shows_album L || fail "the album did not move to monitor L's backdrop"
wait_for 50 eval '[ "$(image_of R)" = "$work/right.png" ]' ||
  fail "monitor R did not get its own picture back: $(image_of R)"
[ "$(style_of R)" = 1 ] || fail "monitor R did not get its placement back: $(style_of R)"

kill -TERM "$corvana"
wait_for 100 ended "$corvana" || fail "SIGTERM did not end Corvana"
channel >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/difference.log" ||
  fail "the backdrops differ after Exit"
grep -q "message box \[Pictaro View\]" "$work/corvana.log" && fail "Corvana reported an error"
echo "PASS"
