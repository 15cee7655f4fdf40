# Shared set-up of the end-to-end tests, sourced by each tests/e2e/*_test.sh (set -uo pipefail is
# the script's own): a work folder removed at exit together with the script's background jobs, a
# private user, an Xvfb display, waiting, and looking at windows and at the root window.
# Scripts read PICTARO_APP_DIR and PICTARO_BINARY_DIR as CTest sets them.

# Ends the test as skipped unless every named tool is installed.
require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 0; }
  done
}

# Ends the test as failed unless every named file is an executable program.
require_built() {
  local program
  for program in "$@"; do
    [ -x "$program" ] || { echo "FAIL: $program is not built"; exit 1; }
  done
}

# Makes the work folder /tmp/pictaro-e2e-$1-XXXXXX (sets work) and removes it at exit, after
# killing the background jobs of this script that still run (the programs, Xvfb, trayer, ...).
# With PICTARO_KEEP_E2E set the folder stays for a look afterwards.
make_work_folder() {
  work=$(mktemp -d "/tmp/pictaro-e2e-$1-XXXXXX")
  trap cleanup EXIT
}
cleanup() {
  local running
  running=$(jobs -pr)
  [ -n "$running" ] && kill -KILL $running 2>/dev/null
  wait 2>/dev/null
  [ -n "${PICTARO_KEEP_E2E:-}" ] || { chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"; }
}

# Fails the test with a message, showing every log of the work folder.
fail() {
  echo "FAIL: $*"
  for log in "$work"/*.log; do [ -f "$log" ] && { echo "--- $log"; cat "$log"; }; done
  exit 1
}

# Waits up to $1 tenths of a second for the command in the remaining arguments to succeed.
wait_for() {
  local tries=$1; shift
  for ((i = 0; i < tries; i++)); do "$@" && return 0; sleep 0.1; done
  return 1
}

# True once process $1 has ended.
ended() { ! kill -0 "$1" 2>/dev/null; }

# A user of its own under the work folder (HOME, XDG folders, a 0700 runtime folder, the list
# files' folder in $lists) and a copy of the program folder in "$work/app". The arguments are
# further folders to make.
make_private_user() {
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  export XDG_RUNTIME_DIR="$work/run"
  lists="$XDG_DATA_HOME/Pictaro"
  mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$work/app" "$lists" "$@" && chmod 0700 "$XDG_RUNTIME_DIR"
  cp -a "$PICTARO_APP_DIR/." "$work/app/"
}

# Makes folder $1 ("$work/app" when not given) read-only as an installed program folder is: no
# write permission anywhere in it and, for root (whom permissions do not stop), a read-only bind
# mount seen only by the programs started through the command prefix this sets in the array
# read_only_app. The prefix execs the program, so its process id is that of the background job.
make_program_folder_read_only() {
  local folder=${1:-$work/app}
  chmod -R a-w "$folder"
  read_only_app=()
  [ "$(id -u)" = 0 ] || return 0
  local mount_read_only='mount --bind "$0" "$0" && mount -o remount,ro,bind "$0" "$0"'
  if ! unshare -m sh -c "$mount_read_only" "$folder" 2>/dev/null; then
    echo "note: root cannot mount here; $folder stays writable for root"
    return 0
  fi
  read_only_app=(unshare -m sh -c "$mount_read_only"' && exec "$@"' "$folder")
}

# An Xvfb of 1280 x 800 (or the size $1, "WxH") on a free display, kept across its clients
# (-noreset); sets DISPLAY and xvfb_pid.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "${1:-1280x800}x24" -noreset 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  wait_for 100 test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
}

# A system tray (trayer) at the right of the screen's edge $1 ("top" or "bottom").
start_trayer() {
  trayer --edge "$1" --align right --widthtype request --height 24 >/dev/null 2>&1 &
}

# True once Corvana's icon sits in trayer's panel; sets icon_x, icon_y to its middle.
tray_icon_docked() {
  local id
  id=$(xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ {found = 1} found && /"Corvana": \("Corvana" "Corvana"\)/ {print $1; exit}')
  [ -n "$id" ] || return 1
  local X=0 Y=0 WIDTH=0 HEIGHT=0  # stay 0 when the window went before it was measured
  eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  icon_x=$((X + WIDTH / 2)) icon_y=$((Y + HEIGHT / 2))
  ((WIDTH > 4))
}

# Opens the tray icon's menu with a right click (after tray_icon_docked) and presses the keys
# $@ in it, one by one, as a user picks an item.
choose_in_tray_menu() {
  xdotool mousemove "$icon_x" "$icon_y" click 3
  local shown=no id
  for ((i = 0; i < 30; i++)); do
    for id in $(xdotool search --onlyvisible --class Corvana 2>/dev/null); do
      local HEIGHT=0
      eval "$(xdotool getwindowgeometry --shell "$id" | grep -E '^HEIGHT=')"
      ((HEIGHT > 150)) && shown=yes
    done
    [ "$shown" = yes ] && break
    sleep 0.1
  done
  [ "$shown" = yes ] || fail "the tray icon opened no menu"
  sleep 0.3
  local key
  for key in "$@"; do xdotool key "$key"; sleep 0.15; done
}

# The id of the first shown window whose name matches the regular expression $1; empty if none.
visible_window() {
  xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1
}

# "R,G,B" of pixel ($2, $3) of picture $1.
pixel() {
  local p="p{$2,$3}"
  convert "$1" -format "%[fx:int(255*$p.r+.5)],%[fx:int(255*$p.g+.5)],%[fx:int(255*$p.b+.5)]" info:
}

# The root window into picture $1 ("$work/root.png" when not given).
capture_root() { import -window root "png:${1:-$work/root.png}" 2>/dev/null; }

# True when the root window shows colour $3 at ($1, $2); the capture stays in "$work/root.png".
root_shows() { capture_root && [ "$(pixel "$work/root.png" "$1" "$2")" = "$3" ]; }

# The layout list "Albums.ini" in the albums folder (made; its path in $albums), naming layouts
# 1, 2, ... after the arguments in order, the first one current.
write_layout_list() {
  albums="$XDG_DATA_HOME/Pictaro/Albums"
  mkdir -p "$albums"
  local id=0 name
  {
    printf '[main]\r\nCurrentAlbumId=1\r\nLastId=%d\r\n' "$#"
    for name in "$@"; do id=$((id + 1)); printf '[%d]\r\nName=%s\r\n' "$id" "$name"; done
  } >"$albums/Albums.ini"
}

# Layout file $1 of the albums folder with the album offsets $2 and $3 ("-" leaves both out) and a
# slot without a frame for each further argument "L T R B" (the editor's l, t, r and b).
write_layout() {
  local id=$1 offset_x=$2 offset_y=$3 box l t r b index=0
  shift 3
  {
    printf '[main]\r\nLayersCount=%d\r\n' "$#"
    [ "$offset_x" = - ] || printf 'OffsetX=%d\r\nOffsetY=%d\r\n' "$offset_x" "$offset_y"
    for box in "$@"; do
      read -r l t r b <<<"$box"
      printf '[layer%d]\r\nl=%d\r\nt=%d\r\nr=%d\r\nb=%d\r\nfn=\r\n' "$index" "$l" "$t" "$r" "$b"
      index=$((index + 1))
    done
  } >"$albums/$id.ini"
}

# The settings file "registry.reg": the user's wallpaper $1 in placement $2 (WallpaperStyle) and
# $3 (TileWallpaper), and each further argument as a value line of Pictaro's own key, e.g.
# '"AddShadow"=dword:00000000'. Further keys can be appended to "$registry".
write_registry() {
  registry="$XDG_CONFIG_HOME/Pictaro/registry.reg"
  mkdir -p "$XDG_CONFIG_HOME/Pictaro"
  local wallpaper=$1 style=$2 tile=$3
  shift 3
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Pictaro]\n'
    [ $# -eq 0 ] || printf '%s\n' "$@"
    printf '\n[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n'
    printf '"Wallpaper"="%s"\n"WallpaperStyle"="%s"\n"TileWallpaper"="%s"\n' "$wallpaper" "$style" "$tile"
  } >"$registry"
}

# An album whose compositions take a while: three 12-megapixel PNG photos (decoded whole) in
# "$work/photos", the photo folder list, a grey original wallpaper, one layout of six shadowed
# slots and no automatic change.
write_slow_album() {
  mkdir -p "$work/photos" "$work/pictures"
  convert -size 4000x3000 gradient:red-yellow "PNG24:$work/photos/a.png"
  convert -size 4000x3000 gradient:green-blue "PNG24:$work/photos/b.png"
  convert -size 3000x4000 gradient:white-black "PNG24:$work/photos/c.png"
  printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"
  convert -size 1280x800 xc:'#808080' "PNG24:$work/pictures/original.png"
  write_layout_list Slow
  write_layout 1 - - "310 0 300 220" "620 0 300 220" "930 0 300 220" \
    "310 230 300 220" "620 230 300 220" "930 230 300 220"
  write_registry "$work/pictures/original.png" 2 0 '"AddShadow"=dword:00000001' \
    '"AutoChange"=dword:00000000'
}

# Starts Corvana $1 times through the script's own start_corvana (given the word "killed"; it
# sets corvana_pid) and kills each run with SIGKILL at a random moment of its first second, or
# of its second one: before and after the album reached the desktop.
kill_corvana_at_random_moments() {
  local runs=$1 run
  for ((run = 1; run <= runs; run++)); do
    start_corvana killed
    sleep "0.$((RANDOM % 10))$((RANDOM % 10))"
    [ $((run % 3)) -eq 0 ] && sleep 1
    kill -KILL "$corvana_pid" 2>/dev/null; wait "$corvana_pid" 2>/dev/null
  done
}

# The album of the click, monitor and scale tests, for a user made by make_private_user with
# "$work/photos": red.png (400 x 300) and blue.png (of size $1, "WxH") listed in dirs.lis; the
# layout "Two" of two 200 x 150 slots without frames, from the album monitor's top-right corner
# (R, T): slot 0's box x R-520..R-320, y T+40..T+190, slot 1's x R-250..R-50, y T+100..T+250;
# no shadow, opaque. $2: the user's wallpaper, centred ("" for none); $3, when given: the desktop
# colour "R G B" around it. Sets red and blue (and desktop with $3) as "R,G,B".
write_two_slot_album() {
  convert -size 400x300 xc:'#FF0000' "PNG24:$work/photos/red.png"
  convert -size "$1" xc:'#0000FF' "PNG24:$work/photos/blue.png"
  printf '%s\r\n' "$work/photos" >"$lists/dirs.lis"
  write_layout_list Two
  write_layout 1 50 40 "520 40 200 150" "250 100 200 150"
  write_registry "$2" 0 0 '"AddShadow"=dword:00000000' '"Transparency"=dword:000000ff'
  red=255,0,0 blue=0,0,255
  [ $# -ge 3 ] || return 0
  printf '\n[HKEY_CURRENT_USER\\Control Panel\\Colors]\n"Background"="%s"\n' "$3" >>"$registry"
  desktop=${3// /,}
}

# Clicks at ($1, $2) on the desktop and fails unless Corvana's log ("$work/corvana.log", with
# PICTARO_DEBUG) answers the click with a line matching the pattern $3; Escape then closes a
# viewer it opened.
click_answers() {
  local before; before=$(grep -c "desktop click" "$work/corvana.log")
  xdotool mousemove "$1" "$2" click 1
  wait_for 50 eval '[ "$(grep -c "desktop click" "$work/corvana.log")" -gt '"$before"' ]' ||
    fail "the click at $1,$2 did not arrive"
  grep "desktop click" "$work/corvana.log" | tail -n1 | grep -qE "$3" ||
    fail "the click at $1,$2 gave \"$(grep "desktop click" "$work/corvana.log" | tail -n1)\", expected $3"
  xdotool key Escape
}
