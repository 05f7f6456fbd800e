#!/usr/bin/env bash
# Installs (only when missing) what Mirvane needs to build, run and test on Debian 12,
# then configures and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ ccache pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-serialport-dev qt6-svg-dev libgl-dev
          googletest libgtest-dev libgmock-dev libbenchmark-dev
          fonts-liberation2 fonts-dejavu-core
          xvfb xauth xdg-utils poppler-utils
          libmodbus-dev mbpoll python3-pymodbus)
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
