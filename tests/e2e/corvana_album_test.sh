#!/usr/bin/env bash
# Corvana puts the album on a real X server's root window (bare X11 backend): at the first tick
# the user's wallpaper becomes the original and the album is shown over it at the top-right,
# blended at the transparency setting; a wallpaper the user picks while Corvana runs is adopted
# within two ticks and shown under the album; SIGTERM puts the user's wallpaper back. Corvana runs
# from a read-only program folder, as installed, and keeps its lists in the user's data folder.
# With dbus-run-session and the GNOME schema at hand, the same start and exit on the GNOME
# backend, read back with gsettings.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}
binary_dir=${PICTARO_BINARY_DIR:?}
wallpaper_tool="$binary_dir/tests/pictaro_desktop_wallpaper"

require_tools Xvfb import convert compare
require_built "$app_dir/Corvana" "$wallpaper_tool"
make_work_folder album

expect_root() {  # x y colour what
  [ "$(pixel "$work/root.png" "$1" "$2")" = "$3" ] ||
    fail "$4: root ($1, $2) is $(pixel "$work/root.png" "$1" "$2"), expected $3"
}

registry_value() {  # name: the value's text as the registry file holds it
  sed -n "s/^\"$1\"=//p" "$XDG_CONFIG_HOME/Pictaro/registry.reg" | head -n1
}

# --- a user of its own, with photos, a one-slot layout and a wallpaper of their own ------------
make_private_user "$work/photos" "$work/pictures"
unset QT_QPA_PLATFORM XDG_CURRENT_DESKTOP WAYLAND_DISPLAY PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1

convert -size 400x300 xc:'#FF0000' "PNG24:$work/photos/red.png"
printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"
original="$work/pictures/original.png"   # left half blue, right half green
second="$work/pictures/second.png"       # yellow, shown stretched
convert -size 640x800 xc:'#0000FF' xc:'#00FF00' +append "PNG24:$original"
convert -size 64x40 xc:'#FFFF00' "PNG24:$second"
write_layout_list Test
# One 200 x 150 slot; the album's right edge 20 pixels left of the screen's, its top 30 down.
write_layout 1 20 30 "220 0 200 150"
write_registry "$original" 0 0 '"AddShadow"=dword:00000000' '"Transparency"=dword:000000bf'

make_program_folder_read_only
(cd "$work/app" && find . -printf '%p %s %T@\n' | sort) >"$work/app.before"
start_xvfb

# Album on screen: x 1280 - 200 - 20 = 1060 .. 1259, y 30 .. 179. Red at transparency 191 over
# green: (255 * 191 / 255, 255 * 64 / 255, 0); over yellow: (255, 64, 0).
red_on_green="191,64,0"
red_on_yellow="255,64,0"

# --- start: the user's wallpaper becomes the original, the album goes over it -------------------
"${read_only_app[@]}" "$work/app/Corvana" 2>"$work/corvana.log" &
corvana=$!
wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "start-up did not complete"
grep -q "desktop backend x11" "$work/corvana.log" || fail "Corvana did not choose the x11 backend"
wait_for 100 root_shows 1060 30 "$red_on_green" || fail "the album did not appear on the root window"
expect_root 1060 30 "$red_on_green" "album top-left"
expect_root 1259 179 "$red_on_green" "album bottom-right"
expect_root 1059 30 "0,255,0" "left of the album"
expect_root 1260 30 "0,255,0" "right of the album"
expect_root 1060 29 "0,255,0" "above the album"
expect_root 1060 180 "0,255,0" "below the album"
expect_root 100 700 "0,0,255" "the original's left half"
wallpaper_file="$albums/Pictaro.bmp"
differing=$(compare -metric AE "$work/root.png" "$wallpaper_file" null: 2>&1)
[ "$differing" = "0" ] || fail "the root window differs from Pictaro.bmp in $differing pixels"
[ "$(registry_value OriginalWp)" = "\"$original\"" ] || fail "OriginalWp is $(registry_value OriginalWp)"
[ "$(registry_value OriginalT)" = "dword:00000000" ] || fail "OriginalT is $(registry_value OriginalT)"
[ "$(registry_value OriginalTT)" = "dword:00000000" ] || fail "OriginalTT is $(registry_value OriginalTT)"
[ "$("$wallpaper_tool" get | tr '\n' ' ')" = "$wallpaper_file 1 0 " ] ||
  fail "the desktop values are $("$wallpaper_tool" get | tr '\n' ' ')"
grep -q "message box" "$work/corvana.log" && fail "Corvana reported an error"

# --- the user picks another wallpaper: adopted within two ticks, shown under the album ---------
"$wallpaper_tool" set "$second" 2 0 || fail "could not set the user's new wallpaper"
picked=$(date +%s%N)
wait_for 150 bash -c "grep -q '^\"OriginalWp\"=\"$second\"' '$XDG_CONFIG_HOME/Pictaro/registry.reg'" ||
  fail "the new wallpaper was not adopted as the original"
adopted_ms=$((($(date +%s%N) - picked) / 1000000))
[ "$adopted_ms" -le 2500 ] || fail "adopting the new wallpaper took $adopted_ms ms"
[ "$(registry_value OriginalT)" = "dword:00000002" ] || fail "OriginalT is $(registry_value OriginalT)"
wait_for 150 root_shows 100 700 "255,255,0" || fail "the new wallpaper is not under the album"
wait_for 150 root_shows 1060 30 "$red_on_yellow" || fail "the album is not over the new wallpaper"
expect_root 1259 179 "$red_on_yellow" "album bottom-right over the new wallpaper"
expect_root 1260 30 "255,255,0" "right of the album over the new wallpaper"

# --- SIGTERM: the user's wallpaper comes back exactly as it was read ----------------------------
kill -TERM "$corvana"
wait_for 100 ended "$corvana" || fail "SIGTERM did not end Corvana"
wait "$corvana"; status=$?
[ "$status" -eq 0 ] || fail "Corvana ended with status $status"
[ "$("$wallpaper_tool" get | tr '\n' ' ')" = "$second 2 0 " ] ||
  fail "after exit the desktop values are $("$wallpaper_tool" get | tr '\n' ' ')"
capture_root || fail "could not capture the root window"
expect_root 1060 30 "255,255,0" "after exit, where the album was"
expect_root 100 700 "255,255,0" "after exit"
# The photo cycle was saved in the user's data folder; the program folder is as it was.
grep -q "^$work/photos/red.png"$'\r'"\$" "$lists/photosused.lis" ||
  fail "photosused.lis in $lists does not hold the photo shown"
(cd "$work/app" && find . -printf '%p %s %T@\n' | sort) >"$work/app.after"
diff "$work/app.before" "$work/app.after" >"$work/app-changes.log" || fail "the program folder changed"

# --- GNOME: the same start and exit through GSettings -------------------------------------------
if command -v dbus-run-session >/dev/null && command -v gsettings >/dev/null &&
    gsettings list-schemas 2>/dev/null | grep -qx org.gnome.desktop.background; then
  cat >"$work/gnome.sh" <<GNOME
set -u
export XDG_CURRENT_DESKTOP=GNOME
gsettings set org.gnome.desktop.background picture-uri "file://$original"
gsettings set org.gnome.desktop.background picture-options centered
"$work/app/Corvana" 2>"$work/gnome.log" &
pid=\$!
for i in \$(seq 100); do
  gsettings get org.gnome.desktop.background picture-uri | grep -q "Pictaro.bmp" && break
  sleep 0.1
done
echo "shown: \$(gsettings get org.gnome.desktop.background picture-uri)"
kill -TERM \$pid; wait \$pid
echo "status: \$?"
echo "after: \$(gsettings get org.gnome.desktop.background picture-uri) \$(gsettings get org.gnome.desktop.background picture-options)"
GNOME
  dbus-run-session -- bash "$work/gnome.sh" >"$work/gnome.out" 2>&1
  grep -q "desktop backend gnome" "$work/gnome.log" || fail "Corvana did not choose the GNOME backend"
  grep -q "^shown: 'file://$albums/Pictaro.bmp'" "$work/gnome.out" ||
    fail "GNOME did not get the album: $(cat "$work/gnome.out")"
  grep -q "^status: 0" "$work/gnome.out" || fail "Corvana on GNOME did not end cleanly"
  grep -q "^after: 'file://$original' 'centered'" "$work/gnome.out" ||
    fail "GNOME did not get the original back: $(cat "$work/gnome.out")"
else
  echo "note: GNOME part skipped (no dbus-run-session, gsettings or schema)"
fi

echo "PASS"
