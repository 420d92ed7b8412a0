#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and its tests, and runs the
# whole suite with ctest (GUI tests under a virtual X server).
set -euo pipefail
SORVANE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$SORVANE_ROOT/scripts/common.sh"

sorvane_install_packages

build="$SORVANE_ROOT/build"
sorvane_configure "$build" Debug
cmake --build "$build" -j "$(sorvane_jobs)"

cd "$build"
xvfb-run -a -s '-noreset -screen 0 1920x1080x24' \
    ctest --output-on-failure -j "$(sorvane_jobs)" --timeout 600
