#!/usr/bin/env bash
# Tessaly shows a slot at the size the desktop shows it, on a real X server of 2560 x 1600:
#   - at Xft.dpi 192 (200 %) Corvana draws a 200 x 150 slot as 400 x 300 device pixels at the
#     screen's top-right, and Tessaly shows it as 400 x 300 device pixels at the same place;
#   - at Xft.dpi 96 with Qt scaled by QT_SCALE_FACTOR=2 (Qt's scale is not the desktop's),
#     Corvana draws 200 x 150, and so does Tessaly, though its tool bar is twice as large;
#   - with two monitors and the album on the smaller one at the left, both place the slot from
#     that monitor's right edge.
# The sizes are measured on captures of the root window: runs of pixels that are not the
# background along a column and a row through the slot.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

app_dir=${PICTARO_APP_DIR:?}

require_tools Xvfb xrdb xrandr xdotool import convert
require_built "$app_dir/Tessaly" "$app_dir/Corvana"
make_work_folder hidpi

make_private_user "$work/photos" "$work/pictures"
unset QT_QPA_PLATFORM QT_SCALE_FACTOR XDG_CURRENT_DESKTOP WAYLAND_DISPLAY PICTARO_DESKTOP_BACKEND
export PICTARO_DEBUG=1 PICTARO_TEST_NO_MODAL=1

grey="128,128,128"
convert -size 400x300 xc:'#FF0000' "PNG24:$work/photos/red.png"
printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"
original="$work/pictures/grey.png"
convert -size 64x40 xc:'#808080' "PNG24:$original"
write_layout_list Test
# One 200 x 150 slot without frame, its left edge 300 layout pixels from the screen's right edge,
# 100 from the top (the album's offsets as the editor writes them: 300 - 200 and 100).
write_layout 1 100 100 "300 100 200 150"
write_registry "$original" 2 0 '"AddShadow"=dword:00000000' '"Transparency"=dword:000000ff' \
  '"AutoChange"=dword:00000000'

start_xvfb 2560x1600
echo "Xft.dpi: 192" | xrdb -merge

# "START-END ..." of the runs of pixels that are not grey along the line $2 ("column X" or "row Y")
# of picture $1.
runs() {
  local crop
  if [ "${2%% *}" = column ]; then crop="1x1600+${2#* }+0"; else crop="2560x1+0+${2#* }"; fi
  convert "$1" -crop "$crop" +repage -depth 8 txt:- | awk -v grey="($grey)" -v axis="${2%% *}" '
    NR > 1 {
      split($1, at, "[,:]"); i = (axis == "column") ? at[2] : at[1]
      colour = $2; sub(/,255\)$/, ")", colour)
      if (colour != grey) { if (start < 0) start = i; last = i }
      else if (start >= 0) { printf "%d-%d ", start, last; start = -1 }
    }
    BEGIN { start = -1 }
    END { if (start >= 0) printf "%d-%d ", start, last }'
}

# The run of line $2 of picture $1 that holds position $3, as "START-END".
run_through() {
  local run
  for run in $(runs "$1" "$2"); do
    [ "${run%-*}" -le "$3" ] && [ "${run#*-}" -ge "$3" ] && { echo "$run"; return; }
  done
  echo none
}

# Corvana draws the album; $1 $2: a device pixel inside the slot, which must turn red.
start_corvana() {
  "$work/app/Corvana" 2>"$work/corvana.log" &
  corvana=$!
  wait_for 150 grep -q "start-up complete" "$work/corvana.log" || fail "Corvana did not start"
}

editor_shown() { window=$(visible_window '^Layouts Editor --'); [ -n "$window" ]; }

# Tessaly's window covering the screen, the slot deselected; the capture in $work/editor.png.
show_editor() {
  "$work/app/Tessaly" 1 2>"$work/tessaly.log" &
  tessaly=$!
  wait_for 100 editor_shown || fail "Tessaly did not show"
  xdotool windowmove "$window" 0 0 windowsize "$window" 2560 1600
  sleep 1
  xdotool mousemove 300 1300 click 1  # on the desktop picture, away from the slot
  sleep 0.5
  import -window root "png:$work/editor.png" 2>/dev/null
  kill -TERM "$tessaly"
  wait_for 50 ended "$tessaly" || fail "Tessaly did not end"
}

# Where the pictures of row $2 of picture $1 begin: after the view's frame at the left edge.
view_left() {
  local first
  first=$(runs "$1" "row $2" | cut -d' ' -f1)
  if [ "${first%-*}" = 0 ]; then echo $((${first#*-} + 1)); else echo 0; fi
}

# $1 picture, $2 what, $3 $4 a device pixel inside the slot, $5 $6 its expected device left (from
# where the pictures begin) and width, $7 $8 its expected height and, when not "-", top.
expect_slot() {
  local across down origin
  origin=$(view_left "$1" "$4")
  across=$(run_through "$1" "row $4" "$3")
  down=$(run_through "$1" "column $3" "$4")
  [ "$across" != none ] && [ "$down" != none ] || fail "$2: no slot at ($3, $4)"
  local left=${across%-*} width=$((${across#*-} - ${across%-*} + 1))
  local top=${down%-*} height=$((${down#*-} - ${down%-*} + 1))
  echo "$2: slot ${width} x ${height} device pixels at ($left, $top)"
  [ "$left" -eq $(($5 + origin)) ] && [ "$width" -eq "$6" ] && [ "$height" -eq "$7" ] ||
    fail "$2: the slot is $width x $height at ($left, $top), expected $6 x $7 at ($(($5 + origin)), $8)"
  [ "$8" = - ] || [ "$top" -eq "$8" ] || fail "$2: the slot's top is $top, expected $8"
}

# --- 200 %: the desktop and the editor both show 400 x 300 device pixels at x 2560 - 600 -------
start_corvana
wait_for 100 root_shows 2000 300 "255,0,0" || fail "the album did not appear at 200 %"
expect_slot "$work/root.png" "desktop at 200 %" 2000 300 1960 400 300 200
show_editor
# The editor's view begins below its tool bar: the slot lies as far right as on the desktop.
expect_slot "$work/editor.png" "editor at 200 %" 2000 500 1960 400 300 -

# --- 100 % with Qt scaled twice: both show 200 x 150 at x 2560 - 300 -------------------------
echo "Xft.dpi: 96" | xrdb -merge
wait_for 100 root_shows 2300 150 "255,0,0" || fail "the album did not follow the scale of 100 %"
expect_slot "$work/root.png" "desktop at 100 %" 2300 150 2260 200 150 100
QT_SCALE_FACTOR=2 show_editor
expect_slot "$work/editor.png" "editor at 100 %, Qt at 2" 2300 300 2260 200 150 -

kill -TERM "$corvana"
wait_for 50 ended "$corvana" || fail "Corvana did not end"

# --- two monitors, the album on the smaller one at the left ("AlbumMonitor"): both measure the
# layout from that monitor's right edge, x 960 - 300 --------------------------------------------
xrandr --setmonitor L 960/254x1600/423+0+0 none && xrandr --setmonitor '*R' 1600/423x1600/423+960+0 screen ||
  fail "xrandr did not set the monitors"
sed -i 's/^\[HKEY_CURRENT_USER\\Software\\Pictaro\]$/&\n"AlbumMonitor"="L"/' "$registry"
grep -q '^"AlbumMonitor"="L"' "$registry" || fail "could not choose the album monitor"
start_corvana
wait_for 100 root_shows 700 150 "255,0,0" || fail "the album did not appear on the monitor at the left"
expect_slot "$work/root.png" "desktop on the left monitor" 700 150 660 200 150 100
show_editor
expect_slot "$work/editor.png" "editor for the left monitor" 700 300 660 200 150 -
kill -TERM "$corvana"
wait_for 50 ended "$corvana" || fail "Corvana did not end"
echo "PASS"
