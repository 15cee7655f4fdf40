#!/usr/bin/env bash
# Installs what is missing, builds Pictaro and runs Corvana from its program folder.
#
# With a display (DISPLAY set) Corvana starts on your desktop and runs until you choose "Exit" in
# its tray menu. Without one, the album is shown on a private X server instead: Xvfb with a tray
# (trayer), a few sample photos made with ImageMagick when no photo folder is configured yet, and
# Corvana running until the album is on the root window; then a screenshot of that desktop goes
# to out/desktop.png, Corvana ends cleanly (your wallpaper values put back) and everything
# started here is stopped.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PICTARO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
app="$build/app"

if [ -n "${DISPLAY:-}" ]; then
  exec "$app/Corvana"
fi

out="$root/out"
mkdir -p "$out"
wallpaper_tool="$build/tests/pictaro_desktop_wallpaper"
started=()
cleanup() {
  local pid
  for pid in "${started[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# Waits up to $1 tenths of a second for the command in the remaining arguments to succeed.
wait_for() {
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

echo "No DISPLAY: showing the album on a private X server."
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset 3>"$display_file" 2>"$out/xvfb.log" &
started+=($!)
wait_for 100 test -s "$display_file" || { echo "Xvfb did not start (see $out/xvfb.log)"; exit 1; }
export DISPLAY=":$(head -n1 "$display_file")"
rm -f "$display_file"
# A bare X server: Corvana uses its own desktop values and paints the root window.
unset XDG_CURRENT_DESKTOP WAYLAND_DISPLAY
trayer --edge top --align right --widthtype request --height 24 >"$out/trayer.log" 2>&1 &
started+=($!)

# Sample photos, when the user has no photo folder yet: "dirs.lis" in the user's data folder (or
# still in the program folder, where older versions kept it and from where Corvana moves it).
data_home="${XDG_DATA_HOME:-}"
[[ "$data_home" == /* ]] || data_home="$HOME/.local/share"
lists="$data_home/Pictaro"
if ! grep -q . "$lists/dirs.lis" 2>/dev/null && ! grep -q . "$app/dirs.lis" 2>/dev/null; then
  photos="$out/sample-photos"
  mkdir -p "$photos"
  land='polygon 0,1200 450,720 800,980 1200,640 1600,900 1600,1200'
  convert -size 1600x1200 gradient:'#1e3c72-#87ceeb' -fill '#ffd54f' -draw 'circle 1180,300 1280,300' \
    -fill '#2e7d32' -draw "$land" "$photos/hills.jpg"
  convert -size 1600x1200 gradient:'#ff7e5f-#feb47b' -fill '#fff3e0' -draw 'circle 800,700 960,700' \
    -fill '#1a237e' -draw 'rectangle 0,900 1600,1200' "$photos/sunset.jpg"
  convert -size 1200x1600 gradient:'#0f2027-#2c5364' -fill '#eceff1' -draw 'circle 600,420 700,420' \
    -fill '#37474f' -draw 'polygon 0,1600 300,900 600,1250 900,800 1200,1600' "$photos/night.jpg"
  convert -size 1600x1200 gradient:'#a8e063-#56ab2f' -fill '#e53935' -draw 'circle 500,600 640,600' \
    -fill '#fdd835' -draw 'circle 1100,650 1200,650' "$photos/garden.jpg"
  convert -size 1600x1067 gradient:'#00c6ff-#0072ff' -fill '#fffde7' \
    -draw 'rectangle 0,820 1600,1067' -fill '#ff7043' -draw 'polygon 700,820 800,560 900,820' "$photos/beach.jpg"
  mkdir -p "$lists"
  printf '%s\r\n' "$photos" >"$lists/dirs.lis"
  echo "Made sample photos in $photos and chose that folder."
fi

# A bare X server has no wallpaper until someone sets one: give it a shipped picture.
desktop_values=$("$wallpaper_tool" get 2>/dev/null) || desktop_values=
if [ -z "${desktop_values%%$'\n'*}" ]; then
  "$wallpaper_tool" set "$app/Wallpaper/dawn.jpg" 2 0
fi

PICTARO_DEBUG=1 "$app/Corvana" 2>"$out/corvana.log" &
corvana=$!
started+=("$corvana")

# The album is on the root window when the desktop values name "Pictaro.bmp" and the screen
# shows that picture everywhere but under the tray's panel (a strip 24 pixels high at the top).
album_on_root() {
  local shown differing
  shown=$("$wallpaper_tool" get 2>/dev/null | head -n1)
  [[ "$shown" == */Pictaro.bmp ]] || return 1
  import -window root "png:$out/desktop.png" 2>/dev/null || return 1
  differing=$(compare -metric AE "$out/desktop.png" "$shown" null: 2>&1) || true
  [[ "$differing" =~ ^[0-9]+$ ]] && [ "$differing" -le $((1920 * 24)) ]
}
deadline=$((SECONDS + 60))
until album_on_root; do
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "The album did not reach the desktop within a minute; see $out/corvana.log"
    exit 1
  fi
  sleep 0.5
done
echo "The desktop with the album: $out/desktop.png"

kill -TERM "$corvana"
wait "$corvana" || true
unset 'started[-1]'
echo "Corvana ended; the desktop shows: $("$wallpaper_tool" get | head -n1)"
