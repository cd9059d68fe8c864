#!/usr/bin/env bash
# Installs every Debian 12 package Halvern needs to build, run and test.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  qt6-charts-dev libqt6opengl6-dev libxlsxwriter-dev python3-openpyxl
  libsodium-dev libkainjow-mustache-dev libsqlite3-dev
  libbenchmark-dev sqlite3 time
  clang libclang-rt-14-dev
  postgresql postgresql-client
  xvfb xauth x11-apps imagemagick poppler-utils zstd gzip
  fonts-dejavu-core
  xdg-utils ccache
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
