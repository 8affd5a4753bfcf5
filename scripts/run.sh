#!/usr/bin/env bash
# Installs what is needed, builds, and starts Tallworks on the supplied account set.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/packages.sh
bash scripts/build.sh -DTW_BUILD_TESTS=OFF -DTW_BUILD_BENCH=OFF
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "Tallworks is built in build/program, but there is no display to show its windows."
  echo "Run it from a graphical session (or set DISPLAY, e.g. under Xvfb): build/program/Tallworks"
  exit 1
fi
exec build/program/Tallworks
