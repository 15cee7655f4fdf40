#!/usr/bin/env bash
# The longest gap of Corvana's event loop during photo changes of six 24 MP photos (camera-like:
# 6000 x 4000, quality 90, grain), with the compositions on the session's worker.
#   bash bench/event_loop_gap.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
program="$build/bench/event_loop_gap"
[ -x "$program" ] || { echo "build $program first (cmake --build $build --target event_loop_gap)"; exit 1; }
cache="${PICTARO_BENCH_CACHE:-/tmp/pictaro-bench-photos}"
mkdir -p "$cache"
photos=()
for i in 1 2 3 4 5 6; do
  photo="$cache/photo$i.jpg"
  if [ ! -f "$photo" ]; then
    echo "making $photo (6000 x 4000, quality 90)"
    convert -seed "$i" -size 1500x1000 plasma:fractal -resize '6000x4000!' \
      -attenuate 0.4 +noise Gaussian -quality 90 "$photo"
  fi
  photos+=("$photo")
done
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$program" "$build/app" "${photos[@]}"
