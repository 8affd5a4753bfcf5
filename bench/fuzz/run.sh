#!/usr/bin/env bash
# Builds a fuzz target with clang, libFuzzer, ASan and UBSan in build-fuzz/
# and fuzzes it for FUZZ_SECONDS (default 60). FUZZ_TARGET picks the entry
# point: script (default, the script engine) or jet (the Jet reader). Extra
# arguments go to libFuzzer (for example -runs=1000000 -jobs=2). Findings
# land in build-fuzz/ as crash-*, timeout-* or oom-* files; replay one with
#   build-fuzz/bench/<target>_fuzz build-fuzz/crash-...
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v clang++ >/dev/null || { echo "clang++ is needed: apt-get install clang" >&2; exit 1; }
target="${FUZZ_TARGET:-script}"
SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=ON -DTW_BUILD_FUZZ=ON >/dev/null
export UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks=0
case "$target" in
  script)
    cmake --build build-fuzz --target script_fuzz -j "${TW_JOBS:-4}"
    mkdir -p build-fuzz/script-corpus
    cp bench/fuzz/corpus/* build-fuzz/script-corpus/
    cd build-fuzz
    exec bench/script_fuzz script-corpus -dict=../bench/fuzz/script.dict -max_total_time="${FUZZ_SECONDS:-60}" \
      -max_len=2048 -timeout=10 -rss_limit_mb=3072 "$@"
    ;;
  jet)
    cmake --build build-fuzz --target jet_fuzz jet_fuzz_seeds -j "${TW_JOBS:-4}"
    mkdir -p build-fuzz/jet-corpus
    QT_QPA_PLATFORM=offscreen build-fuzz/bench/jet_fuzz_seeds build-fuzz/jet-corpus
    cd build-fuzz
    # libmdb reports on stderr; -close_fd_mask keeps that out of the way
    # (libFuzzer's own reports still show).
    exec bench/jet_fuzz jet-corpus -max_total_time="${FUZZ_SECONDS:-60}" -max_len=65536 -timeout=10 \
      -rss_limit_mb=3072 -close_fd_mask=3 "$@"
    ;;
  *) echo "FUZZ_TARGET is script or jet" >&2; exit 2 ;;
esac
