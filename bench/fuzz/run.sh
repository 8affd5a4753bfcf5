#!/usr/bin/env bash
# Fuzzing and the clang build, outside CI.
#
#   bash bench/fuzz/run.sh [script|xls|jet] [libFuzzer arguments...]
#       Builds that fuzz target with clang, libFuzzer, ASan and UBSan in
#       build-fuzz/ and fuzzes it for FUZZ_SECONDS (default 60), or as the
#       arguments say (e.g. -runs=1000000). Findings land in build-fuzz/ as
#       crash-*, timeout-* or oom-* files; replay one with
#         build-fuzz/bench/xls_fuzz build-fuzz/crash-...
#   bash bench/fuzz/run.sh clang
#       Builds the whole project and its tests with clang in build-clang/
#       (no sanitizers): the code must build with both compilers.
#
# TW_JOBS sets the parallel jobs (default 3).
set -euo pipefail
cd "$(dirname "$0")/../.."
command -v clang++ >/dev/null || { echo "clang++ is needed: apt-get install clang" >&2; exit 1; }
target=${1:-script}
[ $# -gt 0 ] && shift
jobs=${TW_JOBS:-3}
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

if [ "$target" = clang ]; then
  cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
    -DTW_BUILD_TESTS=ON -DTW_BUILD_BENCH=ON >/dev/null
  exec cmake --build build-clang -j "$jobs"
fi

SAN="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fsanitize=fuzzer-no-link -fno-omit-frame-pointer"
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "${launcher[@]}" \
  -DCMAKE_C_FLAGS="$SAN" -DCMAKE_CXX_FLAGS="$SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
  -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=ON -DTW_BUILD_FUZZ=ON >/dev/null
export UBSAN_OPTIONS=print_stacktrace=1 ASAN_OPTIONS=detect_leaks=0
case "$target" in
  script)
    cmake --build build-fuzz --target script_fuzz -j "$jobs"
    mkdir -p build-fuzz/script-corpus
    cp bench/fuzz/corpus/* build-fuzz/script-corpus/
    cd build-fuzz
    exec bench/script_fuzz script-corpus -dict=../bench/fuzz/script.dict -max_total_time="${FUZZ_SECONDS:-60}" \
      -max_len=2048 -timeout=10 -rss_limit_mb=3072 "$@"
    ;;
  xls)
    cmake --build build-fuzz --target xls_fuzz xls_seed -j "$jobs"
    mkdir -p build-fuzz/xls-corpus
    # Seeds: workbooks of our writer and of record-by-record streams, and
    # the files that once broke the reader.
    build-fuzz/bench/xls_seed build-fuzz/xls-corpus
    cp tests/fixtures/hostile/*.xls build-fuzz/xls-corpus/
    cd build-fuzz
    exec bench/xls_fuzz xls-corpus -dict=../bench/fuzz/xls.dict -max_total_time="${FUZZ_SECONDS:-60}" \
      -max_len=65536 -timeout=10 -rss_limit_mb=2048 "$@"
    ;;
  jet)
    cmake --build build-fuzz --target jet_fuzz jet_fuzz_seeds -j "$jobs"
    mkdir -p build-fuzz/jet-corpus
    # Seeds: small Jet files of the tests' Jet writer.
    QT_QPA_PLATFORM=offscreen build-fuzz/bench/jet_fuzz_seeds build-fuzz/jet-corpus
    cd build-fuzz
    # libmdb reports on stderr; -close_fd_mask keeps that out of the way
    # (libFuzzer's own reports still show).
    exec bench/jet_fuzz jet-corpus -max_total_time="${FUZZ_SECONDS:-60}" -max_len=65536 -timeout=10 \
      -rss_limit_mb=3072 -close_fd_mask=3 "$@"
    ;;
  *)
    echo "unknown target: $target (script, xls, jet or clang)" >&2
    exit 2
    ;;
esac
