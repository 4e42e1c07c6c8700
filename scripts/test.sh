#!/usr/bin/env bash
# Builds everything and runs every test: a normal build, then the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer. Prints CTest's summary. Fails first on a
# tracked C++ source that differs from the project's .clang-format.
#   scripts/test.sh            both builds
#   scripts/test.sh --quick    the normal build only
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh
# Formatting first: a misformatted source fails the run before anything is built.
scripts/check_format.sh
JOBS=${JOBS:-$(nproc)}
# The tests mostly wait (pseudo-terminals, the device's pauses), so more of them run at once
# than there are cores.
TEST_JOBS=${TEST_JOBS:-$((JOBS * 3))}

# Compiler cache: a second run (or another clone on the same machine) rebuilds only what
# changed. Paths are taken relative to the checkout so that clones share the cache.
LAUNCHER=()
if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=true
    LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

# The ten slowest tests of the run just made, from the JUnit report CTest wrote for it (not
# from CTest's cost file, which keeps the times of tests that no longer exist).
slowest_tests() {
    local report=$1/Testing/last-run.xml
    [ -f "$report" ] || return 0
    echo "Slowest tests ($1):"
    grep -o '<testcase name="[^"]*" classname="[^"]*" time="[^"]*"' "$report" |
        sed -E 's/<testcase name="([^"]*)" .* time="([^"]*)"/\2 \1/' |
        sort -rn | awk 'NR <= 10 { printf "%8.2f s  %s\n", $1, $2 }'
}

run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "${LAUNCHER[@]}" "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
    local status=0
    rm -f "$dir/Testing/last-run.xml"
    (cd "$dir" && ctest --output-on-failure -j "$TEST_JOBS" --timeout 300 \
        --output-junit Testing/last-run.xml) || status=$?
    slowest_tests "$dir"
    return "$status"
}

run_suite build -DCMAKE_BUILD_TYPE=Release
if [ "${1:-}" != "--quick" ]; then
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        run_suite build-asan -DZAT_SANITIZE=ON -DZAT_BENCHMARKS=OFF \
            -DCMAKE_BUILD_TYPE= "-DCMAKE_CXX_FLAGS=-O1 -g1"
fi
