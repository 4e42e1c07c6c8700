#!/usr/bin/env bash
# Makes the Debian package build/zat-tools_<version>_<arch>.deb from the Release build in
# build/ (made or brought up to date here; scripts/test.sh makes the same one), with its
# manual pages, and checks it with lintian and desktop-file-validate. Prints the package's
# path last.
#   scripts/package.sh                 BUILD_DIR=other scripts/package.sh
# Install it with: sudo apt-get install ./build/zat-tools_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
scripts/install_deps.sh
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" \
    --target zat_configurator zat_loader zatcfg zatload zat_device_sim zat_man_pages
desktop-file-validate packaging/*.desktop
rm -f "$BUILD_DIR"/zat-tools_*.deb
(cd "$BUILD_DIR" && cpack -G DEB >/dev/null)
deb=$(ls "$BUILD_DIR"/zat-tools_*.deb)
# Errors and warnings fail; informational tags are only shown.
lintian --fail-on error,warning --display-info "$deb" >&2
echo "$deb"
