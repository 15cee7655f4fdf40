#!/usr/bin/env bash
# Tessaly opening a 10 000-slot layout (target: a few seconds and at most 300 MB): the editor's
# own window on a private Xvfb of 1920 x 1080, shown at the screen's size, until its view has
# painted the layout; then closed the ordinary way, which saves the layout. The layout is written
# by the project's own writer and refers to the shipped frames and masks of the program folder.
# Two layouts: "same" (four box sizes, frames in turn) and "distinct" (nearly every slot has a
# box of its own). The peak memory is that of the child process (/usr/bin/time).
#   bash bench/editor_open_10k.sh [BUILD_DIR] [same|distinct ...]
# PICTARO_BENCH_SLOTS=N writes N slots instead (for profiling).
# PICTARO_BENCH_SCREEN=3840x2160 and PICTARO_BENCH_DPI=192 give a 4K screen at 200 %.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
shift || true
kinds=("$@")
[ ${#kinds[@]} -gt 0 ] || kinds=(same distinct)
driver="$build/bench/editor_open_driver"
[ -x "$driver" ] || { echo "build $driver first (cmake --build $build --target editor_open_driver Tessaly)"; exit 1; }
[ -f "$build/app/VarPhoto.JPG" ] || { echo "the program folder $build/app is not built"; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed"; exit 1; }

work=$(mktemp -d /tmp/pictaro-open-bench-XXXXXX)
cleanup() {
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 "${PICTARO_BENCH_SCREEN:-1920x1080}x24" -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
[ -z "${PICTARO_BENCH_DPI:-}" ] || echo "Xft.dpi: $PICTARO_BENCH_DPI" | xrdb -merge

export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export XDG_RUNTIME_DIR="$work/run" PICTARO_DESKTOP_BACKEND=headless QT_QPA_PLATFORM=xcb
mkdir -p "$XDG_CONFIG_HOME/Pictaro" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 0700 "$XDG_RUNTIME_DIR"
albums="$work/albums/"
mkdir -p "$albums"
printf '[HKEY_CURRENT_USER\\Software\\Pictaro]\n"AlbumsPath"="%s"\n"OriginalWp"="%s"\n' \
  "$albums" "$build/app/Wallpaper/dawn.jpg" >"$XDG_CONFIG_HOME/Pictaro/registry.reg"

for kind in "${kinds[@]}"; do
  "$driver" write-layout "$albums" "${PICTARO_BENCH_SLOTS:-10000}" "$kind"
  echo "== $kind: load before $(cut -d' ' -f1-3 /proc/loadavg)"
  /usr/bin/time -f "child: wall %e s, user %U s, sys %S s, max RSS %M KB" \
    "$driver" open "$build/app/" 2>&1 | grep -v '^QStandardPaths'
  echo "   load after $(cut -d' ' -f1-3 /proc/loadavg)"
done
