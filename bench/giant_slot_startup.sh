#!/usr/bin/env bash
# Corvana starting with a layout of one giant slot (l=15000 t=0 r=15000 b=15000, shadows on, a
# 4000 x 3000 JPEG photo) on a private 1920 x 1080 Xvfb with a bare root:
#   bench/giant_slot_startup.sh [APP_DIR]     (default: build/app)
# Prints how long the first album took to reach the root, how long "Corvana --status" took to be
# answered while the album was being composed, the process's peak memory (VmHWM), and how long
# a SIGTERM sent during a second composition ("Corvana --change-photos") took to end it.
# Print `uptime` with the figures: the machine's load changes them.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../tests/e2e/lib.sh"
PICTARO_APP_DIR=$(cd "${1:-$here/../build/app}" && pwd)

require_tools Xvfb xprop convert
require_built "$PICTARO_APP_DIR/Corvana"
make_work_folder giant-slot
make_private_user "$work/photos"
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY XDG_SESSION_TYPE PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1

convert -size 4000x3000 -seed 3 plasma:fractal -quality 90 "$work/photos/photo.jpg"
printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"
write_layout_list Giant
write_layout 1 0 0 "15000 0 15000 15000"
write_registry "" 0 0 '"AddShadow"=dword:00000001' '"Transparency"=dword:000000ff'

start_xvfb 1920x1080
now_ms() { echo $(($(date +%s%N) / 1000000)); }
peak_mb() { awk '/VmHWM/ {printf "%.0f", $2 / 1024}' "/proc/$1/status" 2>/dev/null; }

started=$(now_ms)
"$PICTARO_APP_DIR/Corvana" 2>"$work/corvana.log" &
pid=$!
# The port from the start on: each --status is timed (5 s is the command's own limit; exit 1
# means no instance answers on the port yet, 4 that it did not answer in time).
album_installed() { xprop -root _XROOTPMAP_ID 2>/dev/null | grep -q "pixmap id"; }
longest=0 answered=0 unanswered=0 first_answer=
while ! album_installed && [ $(($(now_ms) - started)) -lt 120000 ]; do
  t=$(now_ms)
  "$PICTARO_APP_DIR/Corvana" --status >/dev/null 2>&1
  code=$? d=$(($(now_ms) - t))
  if [ $code = 0 ]; then
    answered=$((answered + 1)); [ $d -gt $longest ] && longest=$d
    [ -n "$first_answer" ] || first_answer=$(($(now_ms) - started))
  else
    unanswered=$((unanswered + 1))
  fi
  sleep 0.2
done
album_installed || echo "the album did not reach the root within 120 s"
echo "the album reached the root after $(($(now_ms) - started)) ms"
grep -qs "start-up complete" "$work/corvana.log" || echo "start-up did not complete"
echo "--status while composing: $answered answered (the first ${first_answer:-never} ms after the" \
  "start, the longest in $longest ms), $unanswered not answered"
echo "peak memory so far: $(peak_mb $pid) MB"

# SIGTERM in the middle of a second composition.
"$PICTARO_APP_DIR/Corvana" --change-photos >/dev/null 2>&1
sleep 0.5
t=$(now_ms)
kill -TERM $pid
wait_for 600 ended $pid || echo "Corvana did not end within 60 s of SIGTERM"
echo "SIGTERM during a composition ended Corvana after $(($(now_ms) - t)) ms"
wait $pid 2>/dev/null
echo "exit status $?"
