#!/usr/bin/env bash
# Builds and runs the compiled-formula benchmark with its Lua 5.4 floor; it
# prints the project's figure, the floor's, their ratio and the target (at
# most 1.5). Installs Debian's liblua5.4-dev first when it is missing, so
# the comparison is never skipped. An argument sets the runs per figure.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! pkg-config --exists lua5.4; then
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends liblua5.4-dev
fi
BUILD=${BUILD_DIR:-build}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD" --target script_formula_bench -j "${TW_JOBS:-4}"
exec "$BUILD/bench/script_formula_bench" "$@"
