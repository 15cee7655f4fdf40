#!/usr/bin/env bash
# XFCE with a real xfconfd on a private session bus: two monitors x two workspaces with four
# different backdrops. Corvana is killed at random moments, then runs once cleanly and ends with
# SIGTERM: every backdrop is back as it was, picture and placement.
set -uo pipefail
if [ -z "${PICTARO_E2E_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is not installed"; exit 0; }
  exec dbus-run-session -- env PICTARO_E2E_SESSION=1 bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
kills=${PICTARO_E2E_KILLS:-10}

require_tools Xvfb xfconf-query
require_built "$app_dir/Corvana"
make_work_folder xfce_backdrops
make_private_user
# Services the bus starts (xfconfd, dconf-service) keep their files in this private user's home.
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR ||
  fail "the session bus does not take the private user's folders"
unset QT_QPA_PLATFORM PICTARO_TEST_NO_MODAL PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 XDG_CURRENT_DESKTOP=XFCE
start_xvfb

set_property() {  # property type value
  xfconf-query -c xfce4-desktop -p "$1" -n -t "$2" -s "$3" || fail "xfconf-query cannot set $1"
}
# Xvfb's one output is called "screen"; workspace 0 is on screen.
shown=/backdrop/screen0/monitorscreen/workspace0
for name in zoomed centred stretched plain; do
  convert -size 320x200 "plasma:$name" "$work/$name.png" 2>/dev/null ||
    convert -size 320x200 xc:gray "$work/$name.png"
done
set_property "$shown/last-image" string "$work/zoomed.png"
set_property "$shown/image-style" int 5
set_property /backdrop/screen0/monitorscreen/workspace1/last-image string "$work/centred.png"
set_property /backdrop/screen0/monitorscreen/workspace1/image-style int 1
set_property /backdrop/screen0/monitorHDMI-1/workspace0/last-image string "$work/stretched.png"
set_property /backdrop/screen0/monitorHDMI-1/workspace0/image-style int 3
set_property /backdrop/screen0/monitorHDMI-1/workspace1/last-image string "$work/plain.png"
channel() { xfconf-query -c xfce4-desktop -l -v | sort; }
channel >"$work/before.txt"

start_corvana() {  # $1: log name; sets corvana_pid
  "$work/app/Corvana" 2>"$work/$1.log" &
  corvana_pid=$!
}
album_shown() { xfconf-query -c xfce4-desktop -p "$shown/last-image" | grep -q 'Pictaro\.bmp$'; }

kill_corvana_at_random_moments "$kills"

start_corvana clean
# The killed runs may have left the album on the desktop: wait for this run's first tick.
wait_for 300 grep -q "desktop backend" "$work/clean.log" || fail "the clean run never reached its first tick"
grep -q "desktop backend xfce" "$work/clean.log" || fail "Corvana did not use the XFCE backend"
wait_for 300 album_shown || fail "the album never reached the XFCE desktop"
kill -TERM "$corvana_pid"
wait_for 100 ended "$corvana_pid" || fail "SIGTERM did not end Corvana"
channel >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/difference.log" ||
  fail "the backdrops differ after Exit"
echo "PASS"
