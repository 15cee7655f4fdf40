#!/usr/bin/env bash
# 10 000 "change photos" datagrams from another process, as fast as Corvana's port takes them,
# while a composition of large photos runs: Corvana goes on answering, and the flood merges into
# one pending composition (two in all with the running one). Memory is measured by
# bench/port_flood.sh, not here.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
binary_dir=${PICTARO_BINARY_DIR:?}
flood="$binary_dir/tests/pictaro_flood_port"
wallpaper_tool="$binary_dir/tests/pictaro_desktop_wallpaper"
flood_count=10000

require_tools Xvfb convert
require_built "$app_dir/Corvana" "$flood" "$wallpaper_tool"
make_work_folder flood
make_private_user
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1
corvana="$work/app/Corvana"

# A composition takes far longer than the flood.
write_slow_album
slots=6

start_xvfb
"$corvana" 2>"$work/corvana.log" &
corvana_pid=$!
wait_for 300 grep -qs "start-up complete" "$work/corvana.log" || fail "Corvana did not start"
idle() { "$corvana" --status >"$work/status.out" 2>&1 && ! grep -q composing "$work/status.out"; }
# The first tick installs the album (a composition of its own): only then is Corvana idle.
album_installed() { "$wallpaper_tool" get | grep -q Pictaro.bmp; }
wait_for 600 album_installed || fail "the album never reached the desktop"
wait_for 600 idle || fail "the start-up compositions did not end: $(cat "$work/status.out")"
drawn() { grep -c "photo drawn" "$work/corvana.log"; }
before=$(drawn)

"$corvana" --change-photos || fail "--change-photos was refused"
"$flood" "$flood_count" 1930 1 0 >"$work/flood.out" || fail "the flood was not sent: $(cat "$work/flood.out")"
# Answers at once while the flood's work is pending.
"$corvana" --status >"$work/status.out" 2>&1 || fail "--status after the flood: $(cat "$work/status.out")"
grep -q "composing" "$work/status.out" ||
  fail "no composition ran when the flood ended ($(cat "$work/flood.out")): the test proves nothing"
wait_for 600 idle || fail "the flood's compositions did not end: $(cat "$work/status.out")"
kill -0 "$corvana_pid" 2>/dev/null || fail "Corvana died in the flood"
received=$(grep -c "received message 1930 wParam 1 lParam 0" "$work/corvana.log")
[ "$received" -eq $((flood_count + 1)) ] || fail "Corvana handled $received of $((flood_count + 1)) commands"
compositions=$((($(drawn) - before) / slots))
[ "$compositions" -eq 2 ] || fail "the flood made $compositions compositions, expected 2 (the running one and one merged)"

# Still working: a later command makes exactly one more composition, and --quit ends it.
before=$(drawn)
"$corvana" --change-photos || fail "--change-photos after the flood was refused"
wait_for 600 idle || fail "the composition after the flood did not end"
[ $((($(drawn) - before) / slots)) -eq 1 ] || fail "a command after the flood did not make one composition"
"$corvana" --quit || fail "--quit was refused"
wait_for 100 ended "$corvana_pid" || fail "Corvana did not end after --quit"
echo "PASS ($(cat "$work/flood.out"))"
