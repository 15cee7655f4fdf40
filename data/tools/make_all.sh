#!/usr/bin/env bash
# Remakes every generated file under data/app/: pictures, frames and icons.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
bash "$here/make_pictures.sh"
bash "$here/make_frames.sh"
bash "$here/make_icons.sh"
