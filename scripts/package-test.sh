#!/usr/bin/env bash
# Builds the Debian package and tries it as a clinic would: installs it with apt into a
# clean Debian 12 root (made by debootstrap, kept as a tarball for the next run), makes a
# demo clinic and prints a report from it, and checks the package with lintian.
# Not part of the test suite (it downloads Debian's packages and takes some minutes);
# run it as root before a release:
#     bash scripts/package-test.sh
# HALVERN_DEB_CACHE (default /var/tmp/halvern-debian12) holds the clean root's tarball;
# HALVERN_DEB_MIRROR (default http://deb.debian.org/debian) is the mirror debootstrap uses.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "$(id -u)" -eq 0 ] || { echo "package-test.sh makes a Debian root with chroot: run it as root." >&2; exit 1; }
bash scripts/install-deps.sh

# The package, from a tree of its own without tests and benchmarks.
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVERN_BUILD_TESTS=OFF \
  -DHALVERN_BUILD_BENCH=OFF >/dev/null
cmake --build build-package -j 2 --target package
deb=$(ls -t build-package/halvern_*_amd64.deb | head -n 1)
echo "Package: $deb"

# lintian: no error (warnings and notes are listed).
lintian --fail-on error --info "$deb"

cache=${HALVERN_DEB_CACHE:-/var/tmp/halvern-debian12}
mirror=${HALVERN_DEB_MIRROR:-http://deb.debian.org/debian}
mkdir -p "$cache"
if [ ! -s "$cache/root.tar" ]; then
  rm -rf "$cache/base"
  debootstrap --variant=minbase bookworm "$cache/base" "$mirror"
  tar -C "$cache/base" -cf "$cache/root.tar.part" . && mv "$cache/root.tar.part" "$cache/root.tar"
  rm -rf "$cache/base"
fi

root=$(mktemp -d /var/tmp/halvern-root.XXXXXX)
cleanup() {
  umount "$root/proc" 2>/dev/null || true
  rm -rf --one-file-system "$root"
}
trap cleanup EXIT
tar -C "$root" -xf "$cache/root.tar"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$(basename "$deb")"
in_root halvern --version
in_root test -f /usr/share/applications/org.halvern.Halvern.desktop
in_root test -f /usr/share/metainfo/org.halvern.Halvern.metainfo.xml
in_root test -f /usr/share/man/man1/halvern.1.gz
in_root halvern --home /root/clinic init --name "Package Test Clinic" --demo
in_root halvern --home /root/clinic report CRT_INVOICES.rpt -o /root/invoices.pdf
in_root halvern --home /root/clinic export patients --format csv -o /root/patients.csv
in_root halvern --home /root/fresh init
in_root halvern --home /root/fresh import patients /root/patients.csv --dry-run || [ $? -eq 3 ]
head -c 5 "$root/root/invoices.pdf" | grep -q '%PDF-' || { echo "the report is no PDF" >&2; exit 1; }
echo "package-test: $deb installs on a clean Debian 12 root, makes a demo clinic and prints from it."
