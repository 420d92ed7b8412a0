#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and tests in
# two trees:
#  - build-asan: everything (the plug-in formats, the test programs with the
#    real-host tests, the benchmarks, the artwork and training tools, which
#    are compiled but not run) in Debug with AddressSanitizer and
#    UndefinedBehaviorSanitizer; the whole ctest suite runs there under a
#    virtual X server, and any report fails it;
#  - build-tsan: with ThreadSanitizer, only the suites whose names end in
#    "Concurrency" (their own small test program).
set -euo pipefail
SORVANE_ROOT=$(cd "$(dirname "$0")/.." && pwd)
source "$SORVANE_ROOT/scripts/common.sh"

sorvane_install_packages

echo "== Formatting"
bash "$SORVANE_ROOT/scripts/check-format.sh"

jobs=$(sorvane_jobs)
xvfb() { xvfb-run -a -s '-noreset -screen 0 1920x1080x24' "$@"; }

# Leaks are not checked: the framework keeps its singletons to the end. The
# LV2 build step runs the plug-in, so these hold while building too.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"

configure_sanitized() {
    local dir=$1 sanitizers=$2; shift 2
    local flags="-fsanitize=$sanitizers -fno-omit-frame-pointer"
    [[ $sanitizers == *undefined* ]] && flags+=" -fno-sanitize-recover=undefined"
    sorvane_configure "$dir" Debug \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
        -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=$sanitizers" \
        -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=$sanitizers" \
        -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=$sanitizers" "$@"
}

asan="$SORVANE_ROOT/build-asan"
configure_sanitized "$asan" address,undefined -DSORVANE_BUILD_TOOLS=ON -DSORVANE_BUILD_TRAINING=ON
cmake --build "$asan" -j "$jobs"

tsan="$SORVANE_ROOT/build-tsan"
configure_sanitized "$tsan" thread -DSORVANE_BUILD_BENCHMARKS=OFF
cmake --build "$tsan" -j "$jobs" --target SorvaneConcurrencyTests

# The timeout only catches a hang: on a machine busy with other work the
# longest suite takes several times its usual few minutes.
echo "== AddressSanitizer and UndefinedBehaviorSanitizer: the whole suite"
(cd "$asan" && xvfb ctest --output-on-failure -j "$jobs" --timeout 3600)

echo "== ThreadSanitizer: *Concurrency*"
xvfb "$tsan/tests/SorvaneConcurrencyTests" --gtest_filter='*Concurrency*' --gtest_brief=1
