#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Pictaro needs.
# Idempotent: asks apt only for what is missing, runs `apt-get update` only then,
# and prints nothing when everything is already there.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config git ccache
  # widgets, tray, dialogs, D-Bus
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev libvulkan-dev fonts-dejavu-core
  # picture codecs
  libjpeg62-turbo-dev libturbojpeg0-dev libpng-dev libmagick++-6.q16-dev libmagickcore-6.q16-6-extra libraw-dev librsvg2-dev
  libjxl-dev libheif1 libwebp7
  # desktop integration
  libx11-dev libxi-dev libxcb1-dev libxcb-xinput-dev libxrandr-dev libglib2.0-dev libglib2.0-bin
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth trayer xdotool x11-utils x11-xserver-utils imagemagick dcmtk
  dbus dbus-x11 dconf-service dconf-cli dconf-gsettings-backend gsettings-desktop-schemas cinnamon-desktop-data mate-desktop-common xfconf libxfconf-0-3
  desktop-file-utils gtk-update-icon-cache time hyperfine
  # a root picture set by another program, for the bare X11 tests; JPEG XL test pictures
  hsetroot libjxl-tools
  # runs the Plasma wallpaper scripts against a stand-in of Plasma's scripting API
  nodejs
  # generating the installed pictures (data/tools)
  librsvg2-bin
  # the Debian package and its checks: dpkg-shlibdeps, lintian, AppStream metadata, manual pages
  dpkg-dev fakeroot file lintian appstream man-db groff-base
  # fuzzing and sanitizers
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
