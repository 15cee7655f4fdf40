#!/usr/bin/env bash
# One automatic photo change as a whole process, side by side with ImageMagick doing the same job:
# six 24-megapixel quality-90 JPEGs fitted into 300 x 225 boxes with a soft shadow, stacked into
# the album, blended at 75 % over a 1920 x 1080 background, written as a 24-bit BMP.
#   bash bench/change_photos_vs_convert.sh [BUILD_DIR]
# ImageMagick gets its fastest options: JPEG decoding at reduced size (-define jpeg:size=) and
# nearest-neighbour resizing (-filter point). Reports wall time (hyperfine, median of 5 runs after a
# warm-up) and peak memory (/usr/bin/time -v). Targets: ours <= 0.5 x ImageMagick's time,
# peak memory <= 64 MB.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${PICTARO_BUILD_DIR:-$root/build}}"
driver="$build/bench/change_photos_driver"
[ -x "$driver" ] || { echo "build $driver first (cmake --build $build --target change_photos_driver)"; exit 1; }
convert=/usr/bin/convert
[ -x "$convert" ] || convert=convert
for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing: bash scripts/install-deps.sh"; exit 1; }
done

source "$root/bench/camera_photos.sh"
camera_like_photos
background="$root/data/app/Wallpaper/dawn.jpg"
work=$(mktemp -d /tmp/pictaro-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

# The same layout as the driver: two columns of 300 x 225 boxes, 30 pixels apart, the album's
# right edge 20 pixels left of the screen's and its top 40 down; shadows 4 pixels right and down,
# radius 4; the album at 75 %.
magick_job="$work/magick.sh"
{
  echo "exec \"$convert\" -size 1920x1080 xc:'rgb(58,110,165)' \"$background\" -gravity center -composite -gravity northwest \\"
  echo "  \\( -size 690x820 xc:none -define jpeg:size=600x450 \\"
  for i in 0 1 2 3 4 5; do
    x=$(( (i % 2) * 330 )); y=$(( (i / 2) * 255 ))
    echo "    \\( \"${photos[$i]}\" -filter point -resize 300x225 \\( +clone -background black -shadow 100x4+4+4 \\) +swap -background none -layers merge +repage \\) -geometry +$x+$y -composite \\"
  done
  echo "    -channel A -evaluate multiply 0.75 +channel \\) -geometry +1210+40 -composite \\"
  echo "  -type TrueColor BMP3:\"$work/magick.bmp\""
} >"$magick_job"

ours="\"$driver\" \"$work/ours\" \"$background\" ${photos[*]}"
theirs="bash \"$magick_job\""

echo "== wall time"
hyperfine --style basic --warmup 1 --runs 5 --export-csv "$work/times.csv" \
  --command-name pictaro "$ours" --command-name imagemagick "$theirs"

peak_kb() { /usr/bin/time -v "$@" 2>&1 >/dev/null | sed -n 's/.*Maximum resident set size (kbytes): //p'; }
ours_kb=$(peak_kb bash -c "$ours")
theirs_kb=$(peak_kb bash -c "$theirs")
# Median wall time, and mean CPU time (user + system): on a busy machine the CPU time is the
# steadier figure. hyperfine's CSV: command,mean,stddev,median,user,system,min,max.
figures() { awk -F, -v name="$1" '$1 == name { printf "%s %s\n", $4, $5 + $6 }' "$work/times.csv"; }
read -r ours_s ours_cpu < <(figures pictaro)
read -r theirs_s theirs_cpu < <(figures imagemagick)

echo "== summary"
awk -v s="$ours_s" -v c="$ours_cpu" -v m="$ours_kb" \
  'BEGIN { printf "pictaro     median %6.3f s  cpu %6.3f s  peak %6.1f MB\n", s, c, m / 1024 }'
awk -v s="$theirs_s" -v c="$theirs_cpu" -v m="$theirs_kb" \
  'BEGIN { printf "imagemagick median %6.3f s  cpu %6.3f s  peak %6.1f MB\n", s, c, m / 1024 }'
verdict=0
awk -v a="$ours_s" -v b="$theirs_s" 'BEGIN {
  printf "time ratio pictaro / imagemagick: %.2f (target <= 0.50)\n", a / b; exit !(a <= 0.5 * b) }' ||
  { echo "time target missed"; verdict=1; }
(( ours_kb <= 64 * 1024 )) || { echo "memory target missed"; verdict=1; }
[ -s "$work/ours/albums/Pictaro.bmp" ] && [ -s "$work/magick.bmp" ] || { echo "an output is missing"; verdict=1; }
exit $verdict
