#!/usr/bin/env bash
# 1 000 photo changes in a row on a private Xvfb (bare X11 backend), with soak_changes printing
# its own memory, its open file descriptors and the X server's memory every 100 changes; they
# must stay flat after the first few changes.
#   bash bench/soak_changes.sh [BUILD_DIR] [CHANGES]
set -euo pipefail
build=${1:-build}
changes=${2:-1000}
driver="$build/bench/soak_changes"
[ -x "$driver" ] || { echo "build $driver first"; exit 1; }
work=$(mktemp -d /tmp/pictaro-soak-XXXXXX)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

Xvfb -displayfd 3 -screen 0 1280x800x24 -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")" PICTARO_DESKTOP_BACKEND=x11
for i in 1 2 3 4 5 6; do
  convert -size 4000x3000 plasma:fractal -seed "$i" -quality 90 "$work/photo$i.jpg"
done
convert -size 3000x2000 gradient:red-blue "PNG24:$work/photo7.png"
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$driver" "$work/run" "$changes" "$xvfb" "$work"/photo*
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
