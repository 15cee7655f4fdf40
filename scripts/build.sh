#!/usr/bin/env bash
# Installs what is missing and builds Pictaro into build/ (the program folder is build/app).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Let the compiler cache serve clones of the project in other folders too (CI builds a fresh one).
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
bash "$root/scripts/install-deps.sh"
build="${PICTARO_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build"
