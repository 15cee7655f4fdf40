#!/usr/bin/env bash
# The Debian package: CPack makes it from the build folder; its control fields (Depends from the
# shared libraries), its contents and lintian's verdict are checked; the AppStream metadata,
# launchers and manual pages it ships pass their validators; then it is unpacked into a scratch
# root, made read-only, and Corvana started from there under Xvfb puts the album on the desktop
# with the user's lists in the user's data folder.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

binary_dir=${PICTARO_BINARY_DIR:?}
wallpaper_tool="$binary_dir/tests/pictaro_desktop_wallpaper"

require_tools cpack dpkg-deb dpkg-shlibdeps appstreamcli desktop-file-validate groff man Xvfb import convert compare
require_built "$binary_dir/app/Corvana" "$wallpaper_tool"
make_work_folder package

# --- the package -------------------------------------------------------------------------------
manifest="$binary_dir/install_manifest.txt"
manifest_before=$(cat "$manifest" 2>/dev/null || echo none)
(cd "$binary_dir" && cpack -G DEB -B "$work/pkg") >"$work/cpack.log" 2>&1 || fail "cpack failed"
# scripts/uninstall.sh reads that manifest: packaging must leave the last install's one alone.
[ "$(cat "$manifest" 2>/dev/null || echo none)" = "$manifest_before" ] || fail "cpack replaced $manifest"
debs=("$work"/pkg/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$binary_dir/CMakeCache.txt")
arch=$(dpkg --print-architecture)
[ "$(basename "$deb")" = "pictaro_${version}_${arch}.deb" ] || fail "package file name $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = pictaro ] || fail "Package is $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version is $(field Version), the project's is $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "Section is $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
dpkg-deb -I "$deb" >"$work/info.log" || fail "dpkg-deb -I failed"
grep -q '^ Corvana is the tray program' <<<"$(field Description)" || fail "the long description is missing"
# Depends: what dpkg-shlibdeps found in the programs and the hook library, with versions.
depends=$(field Depends)
depended=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libx11-6 libxcb-xinput0 \
    libjpeg62-turbo libpng16-16 libraw20 qt6-qpa-plugins; do
  grep -qxF "$package" <<<"$depended" || fail "Depends lacks $package: $depends"
done
grep -Eq 'libqt6widgets6 \(>= [0-9]' <<<"$depends" || fail "Depends has no version for Qt: $depends"

dpkg-deb -c "$deb" >"$work/contents.log" || fail "dpkg-deb -c failed"
paths=$(awk '{ print $6 }' "$work/contents.log")
for path in ./usr/bin/Corvana ./usr/bin/Tessaly ./usr/lib/pictaro/Corvana ./usr/lib/pictaro/Tessaly \
    ./usr/lib/pictaro/qvmmousehook.so ./usr/lib/pictaro/VarPhoto.JPG ./usr/lib/pictaro/QVMHelp.html \
    ./usr/lib/pictaro/Frames/frames.ini ./usr/share/applications/pictaro.desktop \
    ./usr/share/applications/pictaro-editor.desktop ./usr/share/icons/hicolor/48x48/apps/pictaro.png \
    ./usr/share/icons/hicolor/scalable/apps/pictaro-editor.svg \
    ./usr/share/metainfo/org.example.Pictaro.metainfo.xml ./usr/share/man/man1/Corvana.1.gz \
    ./usr/share/man/man1/Tessaly.1.gz ./usr/share/doc/pictaro/copyright \
    ./usr/share/doc/pictaro/changelog.gz; do
  grep -qxF "$path" <<<"$paths" || fail "the package lacks $path"
done
outside=$(grep -v '^\./usr/' <<<"$paths" | grep -vx '\./' || true)
[ -z "$outside" ] || fail "the package has files outside /usr: $outside"
grep -q '\.lis$' <<<"$paths" && fail "the package holds list files"
owners=$(awk '{ print $2 }' "$work/contents.log" | sort -u)
[ "$owners" = root/root ] || fail "files not owned by root: $owners"
grep -q ' ./usr/bin/Corvana -> ../lib/pictaro/Corvana$' "$work/contents.log" ||
  fail "/usr/bin/Corvana is no link into the program folder: $(grep usr/bin/Corvana "$work/contents.log")"

# lintian: no error, and no warning beyond the ones explained here.
#   (none so far)
if command -v lintian >/dev/null; then
  lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
else
  echo "note: lintian is not installed; the package was not checked by it"
fi

# --- what it ships, unpacked into a scratch root --------------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb -x failed"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.example.Pictaro.metainfo.xml" \
  >"$work/appstream.log" 2>&1 || fail "appstreamcli rejects the metainfo"
grep -q "<release version=\"$version\"" "$root/usr/share/metainfo/org.example.Pictaro.metainfo.xml" ||
  fail "the metainfo has no release $version"
for launcher in pictaro pictaro-editor; do
  grep -q "<launchable type=\"desktop-id\">$launcher.desktop</launchable>" \
    "$root/usr/share/metainfo/org.example.Pictaro.metainfo.xml" || fail "the metainfo lacks $launcher.desktop"
  desktop-file-validate "$root/usr/share/applications/$launcher.desktop" || fail "$launcher.desktop is invalid"
done
grep -qx 'Exec="/usr/lib/pictaro/Corvana"' "$root/usr/share/applications/pictaro.desktop" ||
  fail "pictaro.desktop: $(grep ^Exec= "$root/usr/share/applications/pictaro.desktop")"
for page in Corvana Tessaly; do
  gz="$root/usr/share/man/man1/$page.1.gz"
  warnings=$(zcat "$gz" | groff -z -wall -wmac -man 2>&1)  # -wall leaves out undefined macros
  [ -z "$warnings" ] || fail "groff warns about $page.1: $warnings"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $page.1: $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$gz" 2>/dev/null | grep -q PICTARO_DESKTOP_BACKEND ||
    fail "$page.1 does not name PICTARO_DESKTOP_BACKEND"
done

# --- Corvana from the read-only install puts the album on the desktop ---------------------------
make_private_user "$work/photos"
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1
convert -size 400x300 xc:'#FF0000' "PNG24:$work/photos/red.png"
printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"
write_layout_list Test
write_layout 1 20 30 "220 0 200 150"
make_program_folder_read_only "$root/usr"
(cd "$root" && find . -printf '%p %s %T@\n' | sort) >"$work/root.before"
start_xvfb
convert -size 1280x800 xc:"#0000FF" "PNG24:$work/own.png"
"$wallpaper_tool" set "$work/own.png" 2 0 || fail "could not set the user's wallpaper"

"${read_only_app[@]}" "$root/usr/bin/Corvana" 2>"$work/corvana.log" &
corvana=$!
wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "start-up did not complete"
grep -q "mouse hook set" "$work/corvana.log" || fail "Corvana did not load the hook library of the package"
album_shown() {
  [ "$("$wallpaper_tool" get | head -n1)" = "$albums/Pictaro.bmp" ] && capture_root &&
    [ "$(compare -metric AE "$work/root.png" "$albums/Pictaro.bmp" null: 2>&1)" = 0 ]
}
wait_for 100 album_shown || fail "the album did not reach the desktop"
[ "$(pixel "$work/root.png" 1150 100)" = "255,0,0" ] || fail "the red photo is not at the top-right"
[ "$(pixel "$work/root.png" 100 700)" = "0,0,255" ] || fail "the user's wallpaper is not under the album"
grep -q "message box" "$work/corvana.log" && fail "Corvana reported an error"
kill -TERM "$corvana"
wait_for 100 ended "$corvana" || fail "SIGTERM did not end Corvana"
wait "$corvana"; status=$?
[ "$status" -eq 0 ] || fail "Corvana ended with status $status"
grep -q "red.png" "$lists/photosused.lis" || fail "the photo cycle is not in $lists"
(cd "$root" && find . -printf '%p %s %T@\n' | sort) >"$work/root.after"
diff "$work/root.before" "$work/root.after" >"$work/root-changes.log" || fail "the installed files changed"

echo "PASS"
