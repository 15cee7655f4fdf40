#!/usr/bin/env bash
# Installs what is missing, builds Pictaro and makes its Debian package:
#
#   bash scripts/package.sh        ->  build/package/pictaro_<version>_<arch>.deb
#
# The package is made by CPack from the build folder (`cd build && cpack -G DEB` does the same
# after a build); it installs the programs under /usr.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${PICTARO_BUILD_DIR:-$root/build}"
bash "$root/scripts/build.sh"
(cd "$build" && cpack -G DEB >/dev/null)
ls "$build"/package/*.deb
