#!/usr/bin/env bash
# Corvana on a real X server against faults from outside: the settings file's lock held by another
# process (a message and SIGTERM are still handled within seconds), sessions killed with SIGKILL
# after drawing photos (the used list keeps the cycle), and the X server killed under a running
# Corvana (it saves its lists and ends at once).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
binary_dir=${PICTARO_BINARY_DIR:?}
post="$binary_dir/tests/pictaro_post_message"

require_tools Xvfb flock convert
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

# --- kill -9 after draws: the used list holds them, and the next session repeats none ----------
lists="$XDG_DATA_HOME/Pictaro"
mkdir -p "$work/photos" "$lists"
for i in $(seq 1 40); do convert -size 32x24 xc:"rgb($((i * 6)),80,160)" "PNG24:$work/photos/p$i.png"; done
printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"
rm -f "$lists/photos.lis" "$lists/photosused.lis"
before=0
used_lines() { [ -f "$lists/photosused.lis" ] && tr -d '\r' <"$lists/photosused.lis" | grep -c . || echo 0; }
for session in 1 2; do
  start_corvana "killed$session"
  "$post" 1929 "$(current_layout)" 0 || fail "WM_LAYOUTSAVED was not posted"
  wait_for 50 grep -q "layout $(current_layout) saved; redrawing" "$work/killed$session.log" ||
    fail "session $session did not redraw"
  # Two compositions' draws: the start-up's and the redraw's, saved within about a second.
  drawn=$(grep -c "photo drawn" "$work/killed$session.log")
  wait_for 50 sh -c "[ \$(tr -d '\r' <'$lists/photosused.lis' 2>/dev/null | grep -c .) -ge $((before + drawn)) ]" ||
    fail "session $session: the used list does not hold its $drawn draws"
  kill -KILL "$corvana_pid"; wait "$corvana_pid" 2>/dev/null
  before=$(used_lines)
done
duplicates=$(tr -d '\r' <"$lists/photosused.lis" | sort | uniq -d)
[ -z "$duplicates" ] || fail "photos repeated across killed sessions: $duplicates"

# --- the X server killed under Corvana: the lists are saved and Corvana ends promptly ----------
# Qt ends the process itself when its X connection breaks; the pool and the used list must still
# be written, together holding every photo once, with this session's draws in the used list.
rm -f "$lists/photos.lis" "$lists/photosused.lis"
start_corvana xkilled
"$post" 1929 "$(current_layout)" 0 || fail "WM_LAYOUTSAVED was not posted"
wait_for 50 grep -q "layout $(current_layout) saved; redrawing" "$work/xkilled.log" ||
  fail "the session did not redraw before the X server was killed"
wait_for 50 sh -c "[ \$(grep -c 'photo drawn' '$work/xkilled.log') -ge 10 ]" ||
  fail "the redraw drew no photos"
kill -KILL "$xvfb_pid"
wait_for 50 ended "$corvana_pid" || fail "Corvana still runs 5 s after its X server was killed"
wait "$corvana_pid"; status=$?
[ "$status" -eq 1 ] || fail "Corvana ended with status $status after its X server was killed"
grep -q "shut down without the desktop" "$work/xkilled.log" ||
  fail "the shut-down steps that need no X server did not run"
[ -f "$lists/photos.lis" ] || fail "the pool list was not saved when the X server went away"
drawn=$(sed -n 's/.*photo drawn: //p' "$work/xkilled.log" | sort)
used=$(tr -d '\r' <"$lists/photosused.lis" | grep . | sort)
[ "$drawn" = "$used" ] || fail "the used list does not hold exactly the session's draws: $used"
every=$(cat "$lists/photos.lis" "$lists/photosused.lis" | tr -d '\r' | grep . | sort)
[ "$every" = "$(ls "$work"/photos/*.png | sort)" ] ||
  fail "the pool and used lists do not hold every photo exactly once"

echo "PASS"
