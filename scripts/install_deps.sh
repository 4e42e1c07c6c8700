#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the programs need.
# Idempotent: does nothing when everything is already there.
set -euo pipefail
PKGS=(cmake g++ ninja-build pkg-config ccache clang-format
      qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      socat php-cli xvfb xauth fonts-dejavu-core poppler-utils
      qt6-translations-l10n
      dpkg-dev file help2man lintian desktop-file-utils)
missing=()
for p in "${PKGS[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
fi
