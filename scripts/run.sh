#!/usr/bin/env bash
# Installs what is missing, builds Pictaro and runs Corvana from its program folder.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PICTARO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
exec "$build/app/Corvana"
