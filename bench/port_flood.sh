#!/usr/bin/env bash
# Corvana's memory and answers under a flood of its message port: the real program on a private
# Xvfb, 10 000 "change photos" datagrams sent from another process as fast as the port takes them,
# while a composition of six 12-megapixel PNG photos runs; three floods in a row. Prints Corvana's
# peak RSS (VmHWM) and RSS before and after one ordinary photo change and after each flood, the
# flood's time, the compositions it made and how long --status then took to answer. The peak
# after the floods should be the one ordinary change's (memory bounded: the flood is merged).
#   bash bench/port_flood.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
export PICTARO_APP_DIR="$build/app"
flood="$build/tests/pictaro_flood_port"
wallpaper_tool="$build/tests/pictaro_desktop_wallpaper"
for program in "$PICTARO_APP_DIR/Corvana" "$flood" "$wallpaper_tool"; do
  [ -x "$program" ] || { echo "build $program first (targets Corvana, pictaro_flood_port, pictaro_desktop_wallpaper)"; exit 1; }
done
set +e
source "$root/tests/e2e/lib.sh"
make_work_folder bench-flood
make_private_user
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY PICTARO_DESKTOP_BACKEND
# The debug log names every photo drawn: six per composition.
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1
corvana="$work/app/Corvana"

write_slow_album

start_xvfb
"$corvana" 2>"$work/corvana.log" &
pid=$!
idle() { "$corvana" --status 2>/dev/null | grep -q "^album: " && ! "$corvana" --status | grep -q composing; }
# The first tick installs the album (a composition of its own): only then is Corvana idle.
album_installed() { "$wallpaper_tool" get | grep -q Pictaro.bmp; }
wait_for 600 album_installed || fail "the album never reached the desktop"
wait_for 600 idle || fail "Corvana did not start"
compositions() { echo $(($(grep -c "photo drawn" "$work/corvana.log") / 6)); }
memory() {
  printf '%-34s peak RSS %6d kB   RSS %6d kB\n' "$1" \
    "$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")" "$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")"
}
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
memory "after start-up"
"$corvana" --change-photos && wait_for 600 idle
memory "after one photo change"
# The flood's reference: a request that comes while one runs, merged into one pending.
"$corvana" --change-photos && "$corvana" --change-photos && wait_for 600 idle
memory "after two requests at once"
for round in 1 2 3; do
  before=$(compositions)
  "$corvana" --change-photos
  result=$("$flood" 10000 1930 1 0)
  started=$(date +%s%N)
  "$corvana" --status >/dev/null
  answered_ms=$((($(date +%s%N) - started) / 1000000))
  wait_for 600 idle
  memory "after flood $round"
  echo "    $result; --status answered in $answered_ms ms; $(($(compositions) - before)) compositions"
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
"$corvana" --quit
