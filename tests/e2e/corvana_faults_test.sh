#!/usr/bin/env bash
# Corvana on a real X server against faults from outside: the settings file's lock held by another
# process (a message and SIGTERM are still handled within seconds).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
binary_dir=${PICTARO_BINARY_DIR:?}
post="$binary_dir/tests/pictaro_post_message"

require_tools Xvfb flock
require_built "$app_dir/Corvana" "$post"
make_work_folder faults
make_private_user
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1
start_xvfb

registry="$XDG_CONFIG_HOME/Pictaro/registry.reg"

start_corvana() {  # $1: log name; sets corvana_pid once start-up is complete
  "$work/app/Corvana" 2>"$work/$1.log" &
  corvana_pid=$!
  wait_for 150 grep -q "start-up complete" "$work/$1.log" || fail "$1: start-up did not complete"
}

current_layout() {
  local id
  id=$(sed -n 's/^CurrentAlbumId=\([0-9]*\).*/\1/p' "$XDG_DATA_HOME/Pictaro/Albums/Albums.ini" | head -n1)
  echo "${id:-1}"
}

# --- the settings file's lock held by another process -----------------------------------------
# A write waits a few seconds at most, then the error is reported and the program goes on;
# SIGTERM ends it at once, and shut-down keeps to its budget. This script holds the lock until
# the end of the section.
start_corvana locked
exec 9>"$registry.lock"
flock -w 10 9 || fail "the test could not take the lock"
"$post" 1929 "$(current_layout)" 0 || fail "WM_LAYOUTSAVED was not posted"
wait_for 100 grep -q "Cannot lock $registry.lock: another process has held it" "$work/locked.log" ||
  fail "a write under a held lock was not given up and reported"
"$post" 1928 5 6 || fail "WM_DESKTOPCLICK was not posted"
wait_for 50 grep -q "received message 1928 wParam 5 lParam 6" "$work/locked.log" ||
  fail "a message after the held lock was not handled"
kill -TERM "$corvana_pid"
wait_for 60 ended "$corvana_pid" || fail "SIGTERM did not end Corvana while the lock was held"
wait "$corvana_pid"; status=$?
[ "$status" -eq 0 ] || fail "Corvana ended with status $status"
grep -q "shut down" "$work/locked.log" || fail "the shut-down steps did not run"
exec 9>&-

echo "PASS"
