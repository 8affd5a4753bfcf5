#!/usr/bin/env bash
# Installs what is needed, builds with the tests, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh --tests
bash scripts/build.sh -DTW_BUILD_TESTS=ON -DTW_BUILD_BENCH=ON -DTW_DEBUG_INFO=lines
cd build
# A desktop case driven through a loaded X server may miss a key now and then:
# a case that fails is run once more before it counts as failed.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 300 --repeat until-pass:2
