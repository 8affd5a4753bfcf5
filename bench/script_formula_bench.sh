#!/usr/bin/env bash
# Builds and runs the compiled-formula benchmark with its Lua 5.4 floor and
# prints the project's figure, the floor's and their ratio (target: at most
# 1.5). Installs Debian's liblua5.4-dev first when it is missing, so the
# comparison is never skipped. Extra arguments go to the benchmark.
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
out=$("$BUILD/bench/script_formula_bench" --benchmark_min_time=1 "$@" | tee /dev/stderr)
line=$(grep '^BM_CompiledFormulaVsLua' <<<"$out" || true)
if ! grep -q 'ratio=' <<<"$line"; then
  echo "the comparison with the Lua floor did not run" >&2
  exit 1
fi
figure() { sed -n "s/.*$1=\([0-9.e+-]*[kMGmun]*\).*/\1/p" <<<"$line"; }
echo
echo "compiled formula (20 fields, run and read back): $(figure project_us) us"
echo "Lua 5.4 floor, same formula:                     $(figure floor_us) us"
echo "ratio: $(figure ratio) (target: at most 1.5, reported, not asserted)"
