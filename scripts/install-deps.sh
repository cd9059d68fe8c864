#!/usr/bin/env bash
# Installs every Debian 12 package Halvern needs to build, run and test.
# Safe to run again: apt-get skips what is already there. Runs apt-get directly as
# root, through sudo otherwise; without either it names what is missing and stops.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
  qt6-svg-dev libqt6svg6 qt6-qpa-plugins libgl-dev
  qt6-charts-dev libqt6opengl6-dev libxlsxwriter-dev libminizip-dev python3-openpyxl
  qt6-tools-dev qt6-l10n-tools qt6-translations-l10n
  libsodium-dev libkainjow-mustache-dev libsqlite3-dev libpq-dev libssl-dev
  libbenchmark-dev sqlite3 time python3-icalendar
  clang libclang-rt-14-dev
  postgresql postgresql-client
  xvfb xauth x11-apps imagemagick poppler-utils zstd gzip
  fonts-dejavu-core
  xdg-utils ccache
  debootstrap lintian appstream
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=()
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These packages are missing: ${missing[*]}" >&2
      echo "Installing them needs root, and sudo is not installed. Run this script as root" >&2
      echo "(su -c 'bash scripts/install-deps.sh'), or have an administrator install them." >&2
      exit 1
    fi
    SUDO=(sudo)
  fi
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
