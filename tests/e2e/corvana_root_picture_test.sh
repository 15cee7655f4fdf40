#!/usr/bin/env bash
# Bare X11: a root picture that another program set (hsetroot) is what Corvana composes over, and
# what the desktop shows again after Exit, pixel for pixel, also after Corvana was killed at
# random moments many times before that clean run.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
kills=${PICTARO_E2E_KILLS:-25}

require_tools Xvfb hsetroot import compare
require_built "$app_dir/Corvana"
make_work_folder root_picture
make_private_user
unset QT_QPA_PLATFORM PICTARO_TEST_NO_MODAL XDG_CURRENT_DESKTOP
export PICTARO_DEBUG=1 PICTARO_DESKTOP_BACKEND=x11
start_xvfb

convert -size 640x400 -seed 3 plasma:fractal "$work/theirs.png" || fail "no picture for hsetroot"
hsetroot -cover "$work/theirs.png" >/dev/null 2>&1 || fail "hsetroot did not set the root picture"
capture_root "$work/before.png" || fail "the root window cannot be captured"

# Number of pixels of the root window that differ from "$work/before.png".
differing() {
  capture_root "$work/now.png" || { echo -1; return; }
  compare -metric AE "$work/before.png" "$work/now.png" null: 2>&1 | cut -d' ' -f1
}
album_shown() { [ "$(differing)" != 0 ]; }

record="$XDG_CONFIG_HOME/Pictaro/original-desktop.state"
start_corvana() {  # $1: log name; sets corvana_pid
  "$work/app/Corvana" 2>"$work/$1.log" &
  corvana_pid=$!
}

# --- killed at random moments, before and after the album reached the desktop -----------------
kill_corvana_at_random_moments "$kills"

# --- one clean run: the album over their picture, then Exit (SIGTERM) -------------------------
start_corvana clean
# The killed runs may have left the album on the desktop: wait for this run's first tick.
wait_for 300 grep -q "desktop backend x11" "$work/clean.log" || fail "the clean run never reached its first tick"
wait_for 300 album_shown || fail "the album never reached the desktop"
[ -f "$record" ] || fail "no record of the original desktop while the album shows"
grep -q "root-picture.png" "$record" || fail "the record does not name the captured root picture"
kill -TERM "$corvana_pid"
wait_for 100 ended "$corvana_pid" || fail "SIGTERM did not end Corvana"
wait "$corvana_pid"; status=$?
[ "$status" -eq 0 ] || fail "Corvana ended with status $status"
[ "$(differing)" = 0 ] || fail "the root window differs from hsetroot's picture in $(differing) pixels"
[ -f "$record" ] && fail "the record was left behind after a clean exit"

echo "PASS"
