#!/usr/bin/env bash
# Removes what `cmake --install` put in place, as listed in the build folder's manifest:
#
#   bash scripts/uninstall.sh [BUILD_FOLDER or MANIFEST]     (default: build/)
#
# Besides the listed files it removes the program folder's emptied subfolders. Settings
# (~/.config/Pictaro), layouts and photo lists (~/.local/share/Pictaro) are the user's and stay,
# and so do list files that an older version kept in the program folder and that no newer
# Corvana has moved yet (then the program folder stays with them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
target="${1:-${PICTARO_BUILD_DIR:-$root/build}}"
if [ -d "$target" ]; then
  manifest="$target/install_manifest.txt"
else
  manifest="$target"
fi
if [ ! -f "$manifest" ]; then
  echo "uninstall: no install manifest at $manifest (run cmake --install first)" >&2
  exit 1
fi

app=""
removed=0
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  case "$file" in
    */lib/pictaro/VarPhoto.JPG) app="${file%/VarPhoto.JPG}" ;;
  esac
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    removed=$((removed + 1))
  fi
done <"$manifest"

if [ -n "$app" ] && [ -d "$app" ]; then
  # Only folders that are empty now, deepest first; the program folder last.
  find "$app" -depth -type d -empty -delete
fi
# An icon cache of the theme would still name the removed icons: refresh it.
theme=$(sed -n 's|^\(.*/share/icons/hicolor\)/.*|\1|p' "$manifest" | head -n 1)
if [ -n "$theme" ] && [ -f "$theme/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null; then
  gtk-update-icon-cache --force --quiet --ignore-theme-index "$theme" ||
    echo "uninstall: could not refresh the icon cache of $theme" >&2
fi
echo "uninstall: removed $removed files listed in $manifest"
