#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer in build-fuzz/ and runs them one after the
# other, each starting from its checked-in corpus (fuzz/corpus/<target>/).
#   scripts/fuzz.sh                 every target for 120 s
#   scripts/fuzz.sh 600 gprs_file   one target for 600 s
# New inputs go to build-fuzz/corpus/<target>/; an input that fails is left in
# build-fuzz/findings/<target>/ — once fixed, copy it into fuzz/corpus/<target>/ so CTest
# replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install_deps.sh

# clang and its libFuzzer runtime, needed by this script only.
need=()
command -v clang++ >/dev/null || need+=(clang)
if [ ${#need[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${need[@]}"
fi
if [ ! -e "$(clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a)" ]; then
    major=$(clang++ -dumpversion | cut -d. -f1)
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq \
        "libclang-rt-${major}-dev"
fi

SECONDS_EACH=${1:-120}
shift || true
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(image_reply image_bytes gprs_file caption_file
                                     loader_caption_file firmware_file exchange_stream)

cmake -S . -B build-fuzz -G Ninja -DZAT_FUZZ=ON -DZAT_BENCHMARKS=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "${JOBS:-$(nproc)}" --target "${TARGETS[@]/#/fuzz_}"

for t in "${TARGETS[@]}"; do
    mkdir -p "build-fuzz/corpus/$t" "build-fuzz/findings/$t"
    echo "== $t: ${SECONDS_EACH} s"
    ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
        "build-fuzz/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len=8192 -timeout=20 \
        -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="build-fuzz/findings/$t/" \
        "build-fuzz/corpus/$t" "fuzz/corpus/$t"
done
