#!/usr/bin/env bash
# The longest gap of Corvana's event loop during photo changes of six 24 MP photos (camera-like:
# 6000 x 4000, quality 90, grain), with the compositions on the session's worker.
#   bash bench/event_loop_gap.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
program="$build/bench/event_loop_gap"
[ -x "$program" ] || { echo "build $program first (cmake --build $build --target event_loop_gap)"; exit 1; }
source "$root/bench/camera_photos.sh"
camera_like_photos
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
QT_QPA_PLATFORM=offscreen "$program" "$build/app" "${photos[@]}"
