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
scan_cpu_ms=$(awk -F, '$1 ~ /_median"?$/ { print $4 }' "$work/scan.csv")

# Median of 30 runs of find, output thrown away as hyperfine does, in ms.
hyperfine --shell=none --warmup 3 --runs 30 --export-csv "$work/find.csv" \
  "find $folder -maxdepth 1" > /dev/null
find_ms=$(awk -F, 'NR == 2 { print $4 * 1000 }' "$work/find.csv")
find_cpu_ms=$(awk -F, 'NR == 2 { print ($5 + $6) * 1000 }' "$work/find.csv")

# Wall-clock time decides; CPU time (user + system) is shown because it suffers less from a busy
# machine.
awk -v scan="$scan_ms" -v find="$find_ms" -v scan_cpu="$scan_cpu_ms" -v find_cpu="$find_cpu_ms" 'BEGIN {
  ratio = scan / find
  printf "ScanPhotos (100000 pictures, 50000 used): %.2f ms median, %.2f ms CPU\n", scan, scan_cpu
  printf "find DIR -maxdepth 1:                     %.2f ms median, %.2f ms CPU (mean)\n", find, find_cpu
  printf "CPU ratio %.2f\n", scan_cpu / find_cpu
  printf "wall-clock ratio %.2f (limit 1.50): %s\n", ratio, ratio <= 1.5 ? "PASS" : "FAIL"
  exit ratio <= 1.5 ? 0 : 1
}'
