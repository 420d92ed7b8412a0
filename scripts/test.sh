#!/usr/bin/env bash
# Installs what is missing, builds the plug-in and its tests, and runs the
# whole suite with ctest (GUI tests under a virtual X server). The suites whose
# names end in "Lifetime" also run under AddressSanitizer and those ending in
# "Concurrency" under ThreadSanitizer, each in a tree that builds only the
# test program.
set -euo pipefail
SORVANE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$SORVANE_ROOT/scripts/common.sh"

sorvane_install_packages

jobs=$(sorvane_jobs)
xvfb() { xvfb-run -a -s '-noreset -screen 0 1920x1080x24' "$@"; }

build="$SORVANE_ROOT/build"
sorvane_configure "$build" Debug
cmake --build "$build" -j "$jobs"

run_sanitized() {
    local sanitizer=$1 filter=$2
    local dir="$SORVANE_ROOT/build-$sanitizer"
    local flags="-fsanitize=$sanitizer -fno-omit-frame-pointer"
    sorvane_configure "$dir" Debug -DSORVANE_BUILD_BENCHMARKS=OFF \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizer" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=$sanitizer"
    cmake --build "$dir" -j "$jobs" --target SorvaneTests
    echo "== $sanitizer sanitizer: $filter"
    ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$SORVANE_ROOT/tests/tsan.supp" \
        xvfb "$dir/tests/SorvaneTests" --gtest_filter="$filter" --gtest_brief=1
}

run_sanitized address '*Lifetime*'
run_sanitized thread '*Concurrency*'

cd "$build"
xvfb ctest --output-on-failure -j "$jobs" --timeout 600
