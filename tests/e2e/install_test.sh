#!/usr/bin/env bash
# Installs the built program folder into a temporary prefix (with a blank in its name, which
# the launchers must quote) and checks what lands there: programs and their links in bin, hook
# library, data, metadata, manual pages, icons and launchers that desktop-file-validate accepts
# and that start the installed programs, and a theme icon cache that was there is refreshed. No list file is installed, and a
# second install and the uninstall keep the lists an older version left in the program folder;
# scripts/uninstall.sh removes everything else (the theme's cache stays, refreshed).
set -euo pipefail

source_dir="${PICTARO_SOURCE_DIR:?}"
build_dir="${PICTARO_BINARY_DIR:?}"
tmp="$(mktemp -d)"
prefix="$tmp/my prefix"
app="$prefix/lib/pictaro"
manifest="$build_dir/install_manifest.txt"

# The test's install must not replace the manifest of a real install from this build folder.
had_manifest=0
if [ -f "$manifest" ]; then
  cp -p "$manifest" "$tmp/manifest.saved"
  had_manifest=1
fi
cleanup() {
  if [ "$had_manifest" = 1 ]; then cp -p "$tmp/manifest.saved" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$tmp"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A theme that already has an icon cache, made before Pictaro's icons were there: the install
# must refresh it, or desktops keep showing the theme without them.
other_icon="$prefix/share/icons/hicolor/48x48/apps/other-app.png"
mkdir -p "$(dirname "$other_icon")"
convert -size 48x48 xc:teal "$other_icon"
gtk-update-icon-cache --force --quiet --ignore-theme-index "$prefix/share/icons/hicolor"
grep -q other-app "$prefix/share/icons/hicolor/icon-theme.cache" || fail "could not make an icon cache"
! grep -q pictaro "$prefix/share/icons/hicolor/icon-theme.cache" || fail "the stale icon cache already names pictaro"

cmake --install "$build_dir" --prefix "$prefix" >"$tmp/install.log" || { cat "$tmp/install.log"; fail "cmake --install"; }
cp "$manifest" "$tmp/manifest"

# The program folder.
for program in Corvana Tessaly; do
  [ -x "$app/$program" ] || fail "$program is not installed as a program in $app"
done
[ -f "$app/qvmmousehook.so" ] || fail "qvmmousehook.so is missing in $app"
for file in VarPhoto.JPG QVMHelp.html Frames/frames.ini; do
  [ -f "$app/$file" ] || fail "$file is missing in $app"
done
# The user's lists live in the user's data folder: the install puts none in the program folder.
ls "$app"/*.lis >/dev/null 2>&1 && fail "the install put list files in the program folder: $(ls "$app"/*.lis)"
groups=$(sed -n '/^\[frames\]/I,/^\[/{/^[^[;=][^=]*=/s/=.*//p}' "$app/Frames/frames.ini" | tr -d '\r')
[ -n "$groups" ] || fail "frames.ini lists no group"
for group in $groups; do
  [ -d "$app/Frames/$group" ] || fail "frame group folder $group is missing"
  ls "$app/Frames/$group"/*.png >/dev/null 2>&1 || fail "frame group $group has no frame"
done
ls "$app/Wallpaper"/*.jpg >/dev/null 2>&1 || fail "the Wallpaper folder has no picture"
(cd "$source_dir/data/app" && find . -type f) | sort >"$tmp/data.expected"
(cd "$app" && find . -type f) | sort >"$tmp/app.installed"
missing=$(comm -23 "$tmp/data.expected" "$tmp/app.installed")
[ -z "$missing" ] || fail "data files not installed: $missing"

# Commands in <prefix>/bin: links into the program folder.
for program in Corvana Tessaly; do
  [ -L "$prefix/bin/$program" ] || fail "$prefix/bin/$program is not a link"
  [ "$(readlink -f "$prefix/bin/$program")" = "$(readlink -f "$app/$program")" ] ||
    fail "$prefix/bin/$program leads to $(readlink -f "$prefix/bin/$program")"
done
# Metadata, manual pages and the package's documents.
for file in share/metainfo/org.example.Pictaro.metainfo.xml share/man/man1/Corvana.1.gz \
    share/man/man1/Tessaly.1.gz share/doc/pictaro/copyright share/doc/pictaro/changelog.gz; do
  [ -f "$prefix/$file" ] || fail "$file is not installed"
done

# Icons.
for icon in pictaro pictaro-editor; do
  for size in 16 22 24 32 48 64 128; do
    png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "$png is missing"
    [ "$(identify -format '%wx%h' "$png")" = "${size}x${size}" ] || fail "$png is not ${size}x${size}"
  done
  [ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "scalable $icon.svg is missing"
done

grep -q pictaro-editor "$prefix/share/icons/hicolor/icon-theme.cache" || fail "the icon cache was not refreshed"

# Launchers.
check_launcher() {
  local file="$prefix/share/applications/$1" name=$2 program=$3 icon=$4
  [ -f "$file" ] || fail "$file is missing"
  desktop-file-validate "$file" || fail "desktop-file-validate rejects $1"
  grep -qx "Name=$name" "$file" || fail "$1: Name is not $name"
  grep -qx "Icon=$icon" "$file" || fail "$1: Icon is not $icon"
  grep -qx "Exec=\"$app/$program\"" "$file" || fail "$1: Exec does not name \"$app/$program\": $(grep ^Exec= "$file")"
}
check_launcher pictaro.desktop "Pictaro" Corvana pictaro
check_launcher pictaro-editor.desktop "Pictaro Layout Editor" Tessaly pictaro-editor

# An upgrade over an older install keeps the lists that version left in the program folder (the
# next start of Corvana moves them), and so does the uninstall.
printf '/home/someone/Photos\r\n' >"$app/dirs.lis"
cmake --install "$build_dir" --prefix "$prefix" >"$tmp/install2.log" || fail "second cmake --install"
grep -q "/home/someone/Photos" "$app/dirs.lis" || fail "a reinstall emptied dirs.lis"

# Uninstall.
bash "$source_dir/scripts/uninstall.sh" "$tmp/manifest" >/dev/null || fail "uninstall.sh"
cache="$prefix/share/icons/hicolor/icon-theme.cache"
! grep -q pictaro "$cache" || fail "the icon cache still names pictaro after uninstall"
left=$(find "$prefix" ! -type d ! -path "$cache" ! -path "$other_icon")
[ "$left" = "$app/dirs.lis" ] || fail "files left after uninstall, other than the old dirs.lis: $left"
rm "$app/dirs.lis"
bash "$source_dir/scripts/uninstall.sh" "$tmp/manifest" >/dev/null || fail "uninstall.sh again"
[ ! -e "$app" ] || fail "the program folder $app is left after uninstall"

echo "install test passed"
