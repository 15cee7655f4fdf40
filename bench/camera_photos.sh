# Sourced by the benchmarks that decode photos as a camera takes them: camera_like_photos fills
# the array `photos` with six 24 MP JPEGs (6000 x 4000, quality 90, 4:2:0), made once into
# $PICTARO_BENCH_CACHE (/tmp/pictaro-bench-photos) and taken from there afterwards.
camera_like_photos() {
  local cache="${PICTARO_BENCH_CACHE:-/tmp/pictaro-bench-photos}" convert=/usr/bin/convert i photo
  [ -x "$convert" ] || convert=convert
  mkdir -p "$cache"
  photos=()
  for i in 1 2 3 4 5 6; do
    photo="$cache/photo$i.jpg"
    if [ ! -f "$photo" ]; then
      echo "making $photo (6000 x 4000, quality 90)"
      # Fractal plasma with grain: content that costs a decoder what a real photo costs.
      "$convert" -seed "$i" -size 1500x1000 plasma:fractal -resize '6000x4000!' \
        -attenuate 0.4 +noise Gaussian -quality 90 "$photo"
    fi
    photos+=("$photo")
  done
}
