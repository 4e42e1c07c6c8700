#!/usr/bin/env bash
# Builds the loader and saves a picture of its window to docs/loader.png, running it
# under a virtual X server in a scratch working directory (so no caption file lands in
# the tree).   BUILD_DIR=build-x scripts/screenshot_loader.sh  uses another build directory.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=${BUILD_DIR:-build}
scripts/install_deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target zat_loader
mkdir -p docs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The first start writes the caption file, the second shows its command list.
for run in 1 2; do
    xvfb-run -a -s "-screen 0 1024x768x24" "$root/$build/loader/ui/zat_loader" \
        --screenshot "$root/docs/loader.png"
done
echo "saved docs/loader.png"
