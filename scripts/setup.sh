#!/usr/bin/env bash
# Installs (only when missing) what Mirvane needs to build, run and test on Debian 12,
# then configures and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# Everything is listed by name, because the install below leaves out recommended
# packages: build tools and libraries, the fonts the windows ask for, and every
# program or Python module a test runs or imports.
packages=(# build
          cmake ninja-build g++ ccache pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libgl-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev libmodbus-dev
          # run: Qt's platform plugins (offscreen, xcb) and SVG image/icon plugins, and
          # Qt's translations of its own dialogs (qtbase_pl.qm, qtbase_pt_BR.qm, qtbase_es.qm)
          libqt6gui6 libqt6widgets6 libqt6printsupport6 libqt6serialport6 libqt6network6 libqt6svg6
          qt6-translations-l10n
          # fonts the windows and pictures name
          fontconfig fonts-liberation2 fonts-dejavu-core
          # desktop helpers, virtual display, PDF tools for printed pages
          xdg-utils xvfb xauth poppler-utils
          # peers and tools the tests start: mbpoll, python3 with pymodbus (its client
          # needs python3-serial-asyncio), chattr for read-only folders, flock
          mbpoll python3 python3-pymodbus python3-serial-asyncio e2fsprogs util-linux)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

export CCACHE_BASEDIR="$PWD"  # share cache hits between clones of the tree
build_type="${MIRVANE_BUILD_TYPE:-RelWithDebInfo}"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DMIRVANE_WERROR=ON >/dev/null
cmake --build build --parallel "$(nproc)"
