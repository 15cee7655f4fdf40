#!/usr/bin/env bash
# GNOME with a real dconf on a private session bus: a light and a dark picture, a placement and
# colours of the user's own. Corvana is killed at random moments, then runs once cleanly and ends
# with SIGTERM: dconf holds the very same values, byte for byte.
set -uo pipefail
if [ -z "${PICTARO_E2E_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "SKIP: dbus-run-session is not installed"; exit 0; }
  exec dbus-run-session -- env PICTARO_E2E_SESSION=1 bash "$0" "$@"
fi
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
kills=${PICTARO_E2E_KILLS:-10}

require_tools Xvfb gsettings dconf
require_built "$app_dir/Corvana"
make_work_folder gnome_background
make_private_user
# Services the bus starts (xfconfd, dconf-service) keep their files in this private user's home.
dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_RUNTIME_DIR ||
  fail "the session bus does not take the private user's folders"
unset QT_QPA_PLATFORM PICTARO_TEST_NO_MODAL PICTARO_DESKTOP_BACKEND GSETTINGS_SCHEMA_DIR
export PICTARO_DEBUG=1 XDG_CURRENT_DESKTOP=GNOME GSETTINGS_BACKEND=dconf
start_xvfb

schema=org.gnome.desktop.background
convert -size 400x300 plasma:blue-white "$work/day.webp" || fail "no day picture"
convert -size 400x300 plasma:black-navy "$work/night.png" || fail "no night picture"
gsettings set $schema picture-uri "file://$work/day.webp" &&
  gsettings set $schema picture-uri-dark "file://$work/night.png" &&
  gsettings set $schema picture-options zoom &&
  gsettings set $schema primary-color '#1a2b3c' &&
  gsettings set $schema color-shading-type vertical || fail "gsettings cannot set the user's values"
dconf dump /org/gnome/desktop/background/ >"$work/before.txt"

start_corvana() {  # $1: log name; sets corvana_pid
  "$work/app/Corvana" 2>"$work/$1.log" &
  corvana_pid=$!
}
album_shown() { gsettings get $schema picture-uri | grep -q "Pictaro\.bmp'$"; }

kill_corvana_at_random_moments "$kills"

start_corvana clean
# The killed runs may have left the album on the desktop: wait for this run's first tick.
wait_for 300 grep -q "desktop backend" "$work/clean.log" || fail "the clean run never reached its first tick"
grep -q "desktop backend gnome" "$work/clean.log" || fail "Corvana did not use the GNOME backend"
wait_for 300 album_shown || fail "the album never reached the GNOME desktop"
[ "$(gsettings get $schema picture-uri-dark)" = "$(gsettings get $schema picture-uri)" ] ||
  fail "the dark picture does not show the album"
kill -TERM "$corvana_pid"
wait_for 100 ended "$corvana_pid" || fail "SIGTERM did not end Corvana"
dconf dump /org/gnome/desktop/background/ >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/difference.log" ||
  fail "GNOME's background values differ after Exit"
echo "PASS"
