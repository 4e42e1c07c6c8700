#!/usr/bin/env bash
# Times "zatcfg write" as installers run it (backup read first, write, read-back check)
# against the bare write (--no-backup --no-verify), on the device simulator with the
# device's own status frame interval (2 s). Prints one line per run and the means.
#   scripts/safe_write_timing.sh [RUNS]        (default 5; needs a built tree)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${ZAT_BUILD_DIR:-build}")
runs=${1:-5}
zatcfg="$build/configurator/cli/zatcfg"
sim="$build/tools/zat_device_sim"
[[ -x $zatcfg && -x $sim ]] || { echo "build zatcfg and zat_device_sim first" >&2; exit 2; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zat-timing.XXXXXX")
sim_pid=""
cleanup() {
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
# The backups of these runs stay in the scratch folder.
export XDG_DATA_HOME=$tmp/data

"$zatcfg" factory -o "$tmp/site.php"
"$sim" --image "$tmp/device.bin" >"$tmp/sim.out" 2>"$tmp/sim.err" &
sim_pid=$!
for _ in $(seq 50); do [[ -s $tmp/sim.out ]] && break; sleep 0.1; done
tty=$(head -1 "$tmp/sim.out")

timed_write() {
    local start end
    start=$(date +%s%N)
    "$zatcfg" write --port "$tty" "$@" "$tmp/site.php" >/dev/null
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

full_total=0
bare_total=0
for i in $(seq "$runs"); do
    full=$(timed_write)
    bare=$(timed_write --no-backup --no-verify)
    echo "run $i: with backup and check ${full} ms, bare write ${bare} ms"
    full_total=$((full_total + full))
    bare_total=$((bare_total + bare))
done
echo "mean: with backup and check $((full_total / runs)) ms, bare write $((bare_total / runs)) ms"
