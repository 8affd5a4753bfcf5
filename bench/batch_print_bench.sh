#!/bin/bash
# Builds and runs bench/batch_print_bench.cpp against the Qt floor and
# glabels-3-batch of the peer material. Installs Debian's glabels package
# when glabels-3-batch is missing; when that fails the peer is reported as
# skipped. Usage: bash bench/batch_print_bench.sh [runs]
# (BUILD_DIR names another build folder than build/.)
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
peer="${TW_BENCH_PEER:-$here/../../shared/bench/peer}"
[ -d "$peer" ] || peer=/work/shared/bench/peer
build="${BUILD_DIR:-$here/build}"
runs="${1:-3}"

if ! command -v glabels-3-batch >/dev/null 2>&1; then
  echo "glabels-3-batch is missing: installing Debian's glabels package"
  if [ "$(id -u)" = 0 ]; then sudo=; else sudo=sudo; fi
  $sudo apt-get install -y glabels >/dev/null 2>&1 || echo "installing glabels failed: the peer will be reported as skipped"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_BENCH=ON >/dev/null || exit 1
cmake --build "$build" --target batch_print_bench -j "${TW_JOBS:-4}" || exit 1

floor="$build/bench/qt_floor"
if [ ! -x "$floor" ] || [ "$peer/qt_floor.cpp" -nt "$floor" ]; then
  g++ -O2 -fPIC -std=c++17 "$peer/qt_floor.cpp" -o "$floor" \
    $(pkg-config --cflags --libs Qt6Widgets Qt6PrintSupport) || { echo "the Qt floor did not build"; exit 1; }
fi

QT_QPA_PLATFORM=offscreen "$build/bench/batch_print_bench" "$peer" "$floor" "$runs"
