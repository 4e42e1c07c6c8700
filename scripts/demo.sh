#!/usr/bin/env bash
# A demonstration without hardware: the simulated zat-u device on a pseudo-terminal as
# COM1:, and the configurator's window in front of it. The simulator stops when the window
# closes. Arguments go to the simulator, for example:
#   scripts/demo.sh                  the device on a cable (open COM1: in the window)
#   scripts/demo.sh --modem          behind a GSM modem: tick the CSD box, open, dial
#   scripts/demo.sh --image ~/zat-device.bin   keep the device's settings between runs
# (build/tools/zat_device_sim --help lists them all.)
set -euo pipefail
cd "$(dirname "$0")/.."
# ZAT_BUILD_DIR chooses the build folder (default build, as scripts/run.sh). The window
# keeps its caption file in the folder demo inside it, not among the sources.
build=$(realpath -m "${ZAT_BUILD_DIR:-build}")
scripts/install_deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target zat_configurator zat_device_sim

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zat-demo.XXXXXX")
sim_pid=""
window_pid=""
stop() {
    local pid
    for pid in "$window_pid" "$sim_pid"; do
        if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
            kill "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
        fi
    done
    rm -rf "$tmp"
}
trap stop EXIT
trap 'exit 130' INT TERM HUP

link="$tmp/com1"
"$build"/tools/zat_device_sim --link "$link" "$@" >"$tmp/sim.out" 2>"$tmp/sim.err" &
sim_pid=$!
# The simulator makes the link once its terminal is ready.
for _ in $(seq 100); do
    [ -L "$link" ] && break
    if ! kill -0 "$sim_pid" 2>/dev/null; then
        echo "demo: the simulator did not start:" >&2
        cat "$tmp/sim.err" >&2
        exit 1
    fi
    sleep 0.1
done
if [ ! -L "$link" ]; then
    echo "demo: the simulator did not make its terminal within 10 s" >&2
    exit 1
fi
echo "demo: the simulated device is on $(readlink "$link"), shown as COM1: (ZAT_COM1=$link)" >&2

work="$build/demo"
mkdir -p "$work"
# The window takes its caption file from its working folder when it is there; start with
# the built-in captions so the demo keeps its own and leaves the per-user folder alone.
[ -e "$work/e_c_2i0.txt" ] || cp tests/data/files/e_c_2i0_built_in.txt "$work/e_c_2i0.txt"
status=0
(cd "$work" && ZAT_COM1="$link" exec "$build"/configurator/ui/zat_configurator) &
window_pid=$!
wait "$window_pid" || status=$?
window_pid=""
exit "$status"
