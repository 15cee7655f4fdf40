#!/usr/bin/env bash
# Renders the icons from their SVG sources into data/app/icons/:
#   pictaro.svg, pictaro-<size>.png                 Corvana's tray and application icon
#   pictaro-editor.svg, pictaro-editor-<size>.png   Tessaly's application icon
#   toolbar/<action>.png, toolbar/<action>-disabled.png
#                                                   Tessaly's 32 x 32 tool bar and menu icons
#
#   bash data/tools/make_icons.sh
#
# The disabled variants are the enabled ones in grey, faded to 45 % opacity and lightened.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$here/../app/icons"
rm -rf "$out"
mkdir -p "$out/toolbar"

for name in pictaro pictaro-editor; do
  cp "$here/svg/icons/$name.svg" "$out/$name.svg"
  for size in 16 22 24 32 48 64 128; do
    rsvg-convert -w "$size" -h "$size" "$here/svg/icons/$name.svg" -o "$out/$name-$size.png"
  done
done

for action in addphotos delphoto addframe rotate save help undo redo; do
  rsvg-convert -w 32 -h 32 "$here/svg/toolbar/$action.svg" -o "$out/toolbar/$action.png"
  convert "$out/toolbar/$action.png" -colorspace Gray -colorspace sRGB \
    -channel A -evaluate multiply 0.45 +channel -fill white -colorize 25% \
    -strip -define png:exclude-chunks=date,time PNG32:"$out/toolbar/$action-disabled.png"
done
echo "icons written to $(cd "$out" && pwd)"
