#!/usr/bin/env bash
# SIGTERM at random moments while Corvana composes albums of large photos, 50 times on a real X
# server (bare X11 backend): every time Corvana ends within 2 seconds and the desktop values
# and the root window show the user's own wallpaper again. Photos change at every tick, so most
# signals arrive inside a composition; the first ones come during start-up's.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
binary_dir=${PICTARO_BINARY_DIR:?}
wallpaper_tool="$binary_dir/tests/pictaro_desktop_wallpaper"
rounds=${PICTARO_SIGTERM_ROUNDS:-50}

require_tools Xvfb import convert
require_built "$app_dir/Corvana" "$wallpaper_tool"
make_work_folder sigterm

make_private_user "$work/photos" "$work/pictures"
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1

# Large photos in formats decoded whole (PNG, TIFF), so a composition takes a while.
convert -size 4000x3000 gradient:red-yellow "PNG24:$work/photos/a.png"
convert -size 4000x3000 gradient:green-blue -compress zip "$work/photos/b.tif"
convert -size 3000x4000 plasma:fractal -seed 7 "PNG24:$work/photos/c.png"
printf '%s\r\n' "$work/photos" >"$work/app/dirs.lis"
original="$work/pictures/original.png"
convert -size 1280x800 xc:'#0000FF' "PNG24:$original"
write_layout_list Test
write_layout 1 20 30 "320 0 300 220" "630 40 300 220" "940 80 300 220"
write_registry "$original" 0 0 '"AddShadow"=dword:00000001' '"AutoChange"=dword:00000001' \
  '"ChangeInterval"=dword:00000000' '"IntervalUnit"=dword:00000000'

start_xvfb
"$wallpaper_tool" set "$original" 0 0 || fail "could not put the user's wallpaper on the desktop"
root_shows 640 400 "0,0,255" || fail "the user's wallpaper is not on the root window"

slowest=0
shown_album=0
for ((round = 1; round <= rounds; round++)); do
  "$work/app/Corvana" 2>"$work/corvana.log" &
  corvana=$!
  # Before its handlers exist a signal ends Corvana at once, with nothing on the desktop yet;
  # they are set before the message port, whose line shows in the log.
  wait_for 150 grep -q "message port" "$work/corvana.log" || fail "round $round: Corvana did not start"
  # The first rounds hit start-up; later ones wait for the album and hit a photo change.
  if ((round > 5)); then
    wait_for 150 bash -c "'$wallpaper_tool' get | grep -q Pictaro.bmp" ||
      fail "round $round: the album never reached the desktop"
    shown_album=$((shown_album + 1))
  fi
  sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
  sent=$(date +%s%N)
  kill -TERM "$corvana"
  wait_for 40 ended "$corvana"
  took_ms=$((($(date +%s%N) - sent) / 1000000))
  ended "$corvana" || { kill -KILL "$corvana"; fail "round $round: Corvana still ran 4 s after SIGTERM"; }
  wait "$corvana"; status=$?
  ((took_ms > slowest)) && slowest=$took_ms
  ((took_ms < 2000)) || fail "round $round: Corvana took $took_ms ms to end after SIGTERM"
  [ "$status" -eq 0 ] || fail "round $round: Corvana ended with status $status"
  values=$("$wallpaper_tool" get | tr '\n' ' ')
  [ "$values" = "$original 0 0 " ] || fail "round $round: after exit the desktop values are $values"
  root_shows 640 400 "0,0,255" || fail "round $round: the root window does not show the original"
  root_shows 1000 100 "0,0,255" || fail "round $round: the album is still on the root window"
done
echo "figures: $rounds rounds, $shown_album with the album shown before the signal, slowest exit $slowest ms, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "PASS"
