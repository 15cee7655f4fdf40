#!/usr/bin/env bash
# Makes docs/desktop.png, the README's picture of the album on a desktop, with the run command:
# scripts/run.sh without a display shows the album on its private X server and captures that
# desktop into out/desktop.png. It runs here as a fresh user of its own (the sample photos, the
# first layout, the shipped background), so the picture never shows the developer's own photos
# or settings; docs/desktop.png is that capture at half size.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
user=$(mktemp -d)
trap 'rm -rf "$user"' EXIT
mkdir -p "$user/home" "$user/run"
chmod 0700 "$user/run"
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u PICTARO_DESKTOP_BACKEND \
  HOME="$user/home" XDG_RUNTIME_DIR="$user/run" bash "$root/scripts/run.sh"
convert "$root/out/desktop.png" -resize 50% -strip "$root/docs/desktop.png"
echo "The README's picture: $root/docs/desktop.png"
