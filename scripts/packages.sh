#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  cmake ninja-build g++ lld pkg-config \
  qt6-base-dev qt6-translations-l10n libgl-dev libssl-dev libsqlite3-dev libzint-dev libmdb3 mdbtools-dev mdbtools zlib1g-dev \
  fonts-noto-cjk fonts-liberation2 fonts-dejavu-core \
  libgtest-dev libgmock-dev libbenchmark-dev liblua5.4-dev \
  poppler-utils zbar-tools xauth galculator >/dev/null
# The desktop tests: a virtual X server, a window manager, real X input,
# window and screen readers, and their driver.
if [ "${1:-}" = "--tests" ]; then
  $SUDO apt-get install -y -qq --no-install-recommends \
    xvfb openbox xdotool x11-utils x11-xserver-utils imagemagick python3 cups-daemon cups-client >/dev/null
fi
