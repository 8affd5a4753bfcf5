#!/usr/bin/env bash
# Installs what is needed, builds with the tests, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh --tests
bash scripts/build.sh -DTW_BUILD_TESTS=ON -DTW_BUILD_BENCH=ON -DTW_DEBUG_INFO=lines
cd build
jobs=$(nproc 2>/dev/null || echo 2)
export QT_QPA_PLATFORM=offscreen
if ctest --output-on-failure -j "$jobs" --timeout 300; then
  exit 0
fi
# A desktop case is driven through an X server and a window manager whose
# timing is not ours: a desktop case that failed runs once more. Any other
# failed entry fails the run as it is.
failed=Testing/Temporary/LastTestsFailed.log
[ -s "$failed" ] || exit 1
others=$(grep -v -E '^[0-9]+:desktop\.' "$failed" || true)
if [ -n "$others" ]; then
  echo "Failed entries other than desktop cases:" >&2
  echo "$others" >&2
  exit 1
fi
echo "Running the failed desktop cases once more." >&2
ctest --output-on-failure --rerun-failed -j "$jobs" --timeout 300
