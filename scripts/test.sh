#!/usr/bin/env bash
# Installs what is missing, builds Pictaro and runs every test: model, widget and end-to-end.
# Besides the normal build it builds the model, the platform layer and their unit tests with
# AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/) and runs them, and runs every
# fuzz target for a short while on its seed corpus (build-fuzz/, clang). The last line is the
# normal build's ctest summary; the exit status is non-zero when any of the three failed.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Let the compiler cache serve clones of the project in other folders too (CI builds a fresh one).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
build="${PICTARO_BUILD_DIR:-$root/build}"
asan="${PICTARO_ASAN_BUILD_DIR:-$root/build-asan}"
fuzz_seconds="${PICTARO_FUZZ_SECONDS:-10}"
bash "$root/scripts/build.sh"

failed=0
# -O1 with line tables only: what the sanitizers need, and quicker to compile than -O2 -g.
cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="-O1 -g1" \
  -DCMAKE_CXX_FLAGS="-O1 -g1" -DPICTARO_SANITIZE=ON -DPICTARO_BUILD_GUI=OFF \
  -DPICTARO_BUILD_BENCH=OFF >/dev/null
cmake --build "$asan"
# ImageMagick's own leaks (inside its coders) are suppressed; everything else is a failure.
LSAN_OPTIONS="suppressions=$root/tests/fuzz/lsan.supp" UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$asan" --output-on-failure -j "$(nproc)" --timeout 600 || failed=1

# The album's and the session's tests with ThreadSanitizer: compositions run on a worker thread
# and render slots on threads of their own.
tsan="${PICTARO_TSAN_BUILD_DIR:-$root/build-tsan}"
cmake -S "$root" -B "$tsan" -G Ninja -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="-O1 -g1" \
  -DCMAKE_CXX_FLAGS="-O1 -g1" -DPICTARO_TSAN=ON -DPICTARO_BUILD_GUI=OFF \
  -DPICTARO_BUILD_BENCH=OFF >/dev/null
threaded_tests=()
for test_source in "$root"/tests/unit/album/*_test.cpp "$root"/tests/unit/session/*_test.cpp; do
  threaded_tests+=("unit_$(basename "$test_source" .cpp)")
done
cmake --build "$tsan" --target "${threaded_tests[@]}"
# Tests of programs this build leaves out show as *_NOT_BUILT; only the built ones run.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  ctest --test-dir "$tsan" --output-on-failure -j "$(nproc)" --timeout 600 -E '_NOT_BUILT$' || failed=1

PICTARO_FUZZ_BUILD_DIR="${PICTARO_FUZZ_BUILD_DIR:-$root/build-fuzz}" \
  bash "$root/tests/fuzz/run_fuzzers.sh" "$fuzz_seconds" || failed=1

ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 || failed=1
exit "$failed"
