#!/usr/bin/env bash
# Builds the configurator and starts it. Extra arguments go to the program;
# `run.sh --demo [simulator options]` starts it in front of the simulated device instead.
# The program works in the directory this script was called from: its caption file
# e_c_2i0.txt and the optional logo.jpg live there.
set -euo pipefail
# --demo: the window in front of the simulated device (scripts/demo.sh), no hardware needed.
if [ "${1:-}" = "--demo" ]; then
    shift
    exec bash "$(dirname "$0")/demo.sh" "$@"
fi
top=$(cd "$(dirname "$0")/.." && pwd)
(
    cd "$top"
    scripts/install_deps.sh
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build build -j "${JOBS:-$(nproc)}" --target zat_configurator
)
exec "$top/build/configurator/ui/zat_configurator" "$@"
