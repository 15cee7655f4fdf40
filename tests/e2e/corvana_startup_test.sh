#!/usr/bin/env bash
# Corvana on a real X server: first start installs the settings, a second start says
# "Pictaro is running!" and leaves the first alone, also after a clean-up emptied the runtime
# folder (whose port the first binds again), both port messages arrive, SIGTERM ends it cleanly,
# and a lock left by a killed process does not block the next start.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
binary_dir=${PICTARO_BINARY_DIR:?}
post="$binary_dir/tests/pictaro_post_message"

require_tools Xvfb xdotool
require_built "$app_dir/Corvana" "$post"
make_work_folder startup

# A user of its own, and a copy of the program folder (Corvana writes its list files there).
make_private_user
unset QT_QPA_PLATFORM PICTARO_TEST_NO_MODAL
export PICTARO_DEBUG=1

start_xvfb

start_corvana() {  # $1: log name; sets corvana_pid
  : >"$work/$1.log"
  "$work/app/Corvana" 2>"$work/$1.log" &
  corvana_pid=$!
}

# --- first start on an empty home -------------------------------------------------------------
start_corvana first
first=$corvana_pid
wait_for 150 grep -q "start-up complete" "$work/first.log" || fail "first start did not complete"
grep -q "message box" "$work/first.log" && fail "first start showed a message box"
registry="$XDG_CONFIG_HOME/Pictaro/registry.reg"
albums="$XDG_DATA_HOME/Pictaro/Albums"
for value in ActionForTray AddShadow AlbumsPath AutoChange ChangeInterval ChangeWallpaper \
    IntervalCW IntervalUnit IntervalUnitCW OriginalT OriginalTT OriginalWp Transparency UsingPhotos; do
  grep -q "^\"$value\"=" "$registry" || fail "first start did not write $value"
done
[ -f "$albums/Albums.ini" ] || fail "first start did not create Albums.ini"
current=$(sed -n 's/^CurrentAlbumId=\([0-9]*\).*/\1/p' "$albums/Albums.ini" | head -n1)
current=${current:-1}
[ -f "$albums/$current.ini" ] || fail "first start did not create the layout file $current.ini"

# --- a second start says so and ends; the first goes on ----------------------------------------
start_corvana second
second=$corvana_pid
find_box() { box=$(visible_window '^Pictaro$'); [ -n "$box" ]; }
wait_for 150 find_box || fail "no window titled Pictaro for the second start"
grep -q "message box \[Pictaro\]: Pictaro is running!" "$work/second.log" ||
  fail "the second start's box does not say Pictaro is running!"
kill -0 "$second" 2>/dev/null || fail "the second start ended before its box was dismissed"
xdotool windowfocus --sync "$box" key Return
wait_for 100 ended "$second" || fail "the second start did not end after OK"
wait "$second"; status=$?
[ "$status" -eq 0 ] || fail "the second start ended with status $status"
kill -0 "$first" 2>/dev/null || fail "the first instance died"
grep -q "start-up complete" "$work/second.log" && fail "the second start ran the start-up"

# --- both messages from another process of the same user ---------------------------------------
"$post" 1928 100 -200 || fail "WM_DESKTOPCLICK was not posted"
"$post" 1929 $((current + 1000)) 0 || fail "WM_LAYOUTSAVED (other layout) was not posted"
"$post" 1929 "$current" 0 || fail "WM_LAYOUTSAVED was not posted"
wait_for 50 grep -q "layout $current saved; redrawing the album" "$work/first.log" ||
  fail "WM_LAYOUTSAVED for the current layout was not handled"
grep -q "received message 1928 wParam 100 lParam -200" "$work/first.log" ||
  fail "WM_DESKTOPCLICK was not received"
grep -q "layout $((current + 1000)) saved; not the current layout" "$work/first.log" ||
  fail "WM_LAYOUTSAVED for another layout was not told apart"

# --- a clean-up that empties the runtime folder does not let a second instance in -------------
rm -rf "${XDG_RUNTIME_DIR:?}"/* "$XDG_RUNTIME_DIR"/.[!.]* 2>/dev/null
start_corvana emptied
emptied=$corvana_pid
wait_for 150 find_box || fail "no window titled Pictaro for the start after the clean-up"
grep -q "message box \[Pictaro\]: Pictaro is running!" "$work/emptied.log" ||
  fail "a start after the runtime folder was emptied does not say Pictaro is running!"
xdotool windowfocus --sync "$box" key Return
wait_for 100 ended "$emptied" || fail "the start after the clean-up did not end after OK"
grep -q "start-up complete" "$work/emptied.log" && fail "the start after the clean-up ran"
kill -0 "$first" 2>/dev/null || fail "the first instance died"

# --- ... and the running instance binds its port again: the command line and Tessaly reach it --
status_answers() { "$work/app/Corvana" --status >"$work/status.out" 2>&1; }
wait_for 50 status_answers || fail "Corvana --status got no answer after the clean-up: $(cat "$work/status.out")"
grep -q "^layout: $current " "$work/status.out" || fail "Corvana --status after the clean-up: $(cat "$work/status.out")"
"$post" 1929 "$current" 0 || fail "WM_LAYOUTSAVED was not posted after the clean-up"
redrawn_twice() { [ "$(grep -c "layout $current saved; redrawing the album" "$work/first.log")" -ge 2 ]; }
wait_for 50 redrawn_twice || fail "WM_LAYOUTSAVED after the clean-up was not handled"
# The folder itself removed: made again (private) with the port in it.
rm -rf "${XDG_RUNTIME_DIR:?}"
wait_for 50 test -S "$XDG_RUNTIME_DIR/pictarowin01" || fail "the removed runtime folder was not made again"
[ "$(stat -c %a "$XDG_RUNTIME_DIR")" = 700 ] || fail "the runtime folder was made again with mode $(stat -c %a "$XDG_RUNTIME_DIR")"
status_answers || fail "Corvana --status got no answer after the folder was removed: $(cat "$work/status.out")"

# --- SIGTERM is a close request: clean shut-down, status 0 -------------------------------------
kill -TERM "$first"
wait_for 100 ended "$first" || fail "SIGTERM did not end Corvana"
wait "$first"; status=$?
[ "$status" -eq 0 ] || fail "Corvana ended with status $status after SIGTERM"
grep -q "shut down" "$work/first.log" || fail "the shut-down steps did not run"
[ -e "$XDG_RUNTIME_DIR/pictarowin01" ] && fail "the message port was left behind"
"$post" 1929 "$current" 0 && fail "a message was posted with nobody listening"

# --- a killed instance blocks nothing ----------------------------------------------------------
start_corvana killed
killed=$corvana_pid
wait_for 150 grep -q "start-up complete" "$work/killed.log" || fail "restart did not complete"
kill -KILL "$killed"; wait "$killed" 2>/dev/null
[ -S "$XDG_RUNTIME_DIR/pictarowin01" ] || fail "a killed instance should leave its socket file"
start_corvana after_kill
after=$corvana_pid
wait_for 150 grep -q "start-up complete" "$work/after_kill.log" ||
  fail "a start after a killed instance did not complete"
grep -q "Pictaro is running!" "$work/after_kill.log" && fail "the killed instance's lock blocked"
"$post" 1928 1 2 || fail "the new instance does not listen on the port"
wait_for 50 grep -q "received message 1928 wParam 1 lParam 2" "$work/after_kill.log" ||
  fail "the new instance did not receive a message"
kill -TERM "$after"; wait "$after"; status=$?
[ "$status" -eq 0 ] || fail "Corvana ended with status $status after SIGTERM"

echo "PASS"
