#!/usr/bin/env bash
# Makes the placeholder photo "VarPhoto.JPG" and the backgrounds of the "Wallpaper" folder from
# their SVG sources in svg/ (rsvg-convert draws them, ImageMagick writes the JPEGs).
#
#   bash data/tools/make_pictures.sh
#
# A faint uniform grain is added to the wallpapers so that their wide gradients show no bands.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
app="$here/../app"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rsvg-convert "$here/svg/varphoto.svg" -o "$work/varphoto.png"
convert "$work/varphoto.png" -quality 92 -sampling-factor 4:2:0 -strip "$app/VarPhoto.JPG"

mkdir -p "$app/Wallpaper"
for name in dawn waves dunes; do
  rsvg-convert "$here/svg/wallpaper-$name.svg" -o "$work/$name.png"
  convert "$work/$name.png" -attenuate 0.25 +noise Uniform -quality 90 -sampling-factor 4:2:0 -strip \
    "$app/Wallpaper/$name.jpg"
done
echo "pictures written to $(cd "$app" && pwd)"
