#!/usr/bin/env bash
# Compares TPhotosLib::ScanPhotos on 100 000 pictures (50 000 of them used) with
# `find DIR -maxdepth 1` on the same folder. The scan must take at most 1.5 times as long.
# Usage: bench/photos_scan_vs_find.sh [BUILD_DIR]   (default: build)
set -euo pipefail

build_dir=${1:-build}
bench="$build_dir/bench/photos_lib_bench"
folder=${PICTARO_BENCH_PHOTOS:-/tmp/pictaro_bench_photos}
export PICTARO_BENCH_PHOTOS="$folder"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

[ -x "$bench" ] || { echo "missing $bench: build the target photos_lib_bench first" >&2; exit 2; }

# Median of 15 scans, in ms. The benchmark makes the folder when it is not there yet.
"$bench" --benchmark_filter='BM_ScanPhotos100kHalfUsed' --benchmark_repetitions=15 \
  --benchmark_report_aggregates_only=true --benchmark_format=csv > "$work/scan.csv" 2>/dev/null
scan_ms=$(awk -F, '$1 ~ /_median"?$/ { print $3 }' "$work/scan.csv")

# Median of 30 runs of find, output thrown away as hyperfine does, in ms.
hyperfine --shell=none --warmup 3 --runs 30 --export-csv "$work/find.csv" \
  "find $folder -maxdepth 1" > /dev/null
find_ms=$(awk -F, 'NR == 2 { print $7 * 1000 }' "$work/find.csv")

awk -v scan="$scan_ms" -v find="$find_ms" 'BEGIN {
  ratio = scan / find
  printf "ScanPhotos (100000 pictures, 50000 used): %.2f ms median\n", scan
  printf "find DIR -maxdepth 1:                     %.2f ms median\n", find
  printf "ratio %.2f (limit 1.50): %s\n", ratio, ratio <= 1.5 ? "PASS" : "FAIL"
  exit ratio <= 1.5 ? 0 : 1
}'
