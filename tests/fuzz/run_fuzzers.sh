#!/usr/bin/env bash
# Builds the fuzz configuration (clang, libFuzzer, ASan + UBSan) and runs every fuzz target for
# SECONDS on its seed corpus, one target after the other:
#
#   bash tests/fuzz/run_fuzzers.sh SECONDS [TARGET ...]      (default: every target)
#
# New inputs go to <build>/corpus/<target> (the seeds in tests/fuzz/corpus stay as they are), a
# failing input to <build>/artifacts/. Prints one line per target with its executions and exits
# non-zero when any target found a fault. PICTARO_FUZZ_BUILD_DIR overrides <build> (build-fuzz);
# PICTARO_FUZZ_RUNS=N also stops each target after N executions.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="${PICTARO_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${1:?usage: run_fuzzers.sh SECONDS [TARGET ...]}"
shift
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(ini_file registry_file list_file jpeg_load png_load magick_load raw_load message_port
           compose_album)
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPICTARO_FUZZ=ON -DPICTARO_BUILD_GUI=OFF -DPICTARO_BUILD_BENCH=OFF >/dev/null
fi
if ! cmake --build "$build" --target fuzz_all -- -j2 >"$build/fuzz_build.log" 2>&1; then
  cat "$build/fuzz_build.log" >&2
  exit 1
fi

export LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
mkdir -p "$build/artifacts"
failed=0
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  mkdir -p "$work"
  log="$build/fuzz_$target.log"
  # Decoders may legitimately take a while on a picture near the size limit: -timeout is generous.
  if "$build/fuzz/fuzz_$target" "$work" "$here/corpus/$target" \
      -max_total_time="$seconds" ${PICTARO_FUZZ_RUNS:+-runs="$PICTARO_FUZZ_RUNS"} -timeout=60 -rss_limit_mb=2560 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1; then
    status=ok
  else
    status="FAULT (see $log)"
    failed=1
  fi
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  echo "fuzz $target: ${runs:-?} executions in ${seconds}s, $status"
done
exit "$failed"
