#!/bin/sh
# The whole test suite, as CI runs it: installs the packages, builds and runs
# every test, then does the same with the address and undefined-behaviour
# sanitizers, and last builds for Windows and runs the tests under Wine
# (TOVALUNE_SKIP_WINDOWS=1 leaves that out). Exits non-zero on the first failure.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)

if [ "${TOVALUNE_SKIP_PACKAGES:-0}" != 1 ]; then
    "$root/scripts/install-packages.sh"
fi

echo "== normal build"
cmake -S "$root" -B "$root/build-test" -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build "$root/build-test" -j "$jobs"
ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs"

echo "== sanitizer build"
cmake -S "$root" -B "$root/build-sanitize" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DTOVALUNE_SANITIZE=ON -DTOVALUNE_BUILD_BENCH=OFF
cmake --build "$root/build-sanitize" -j "$jobs"
# Leaks are not checked: the toolkit's one-time allocations (fonts, plugins)
# would drown real reports. Every other finding fails the run.
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1" \
UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs"
if [ "${TOVALUNE_SKIP_WINDOWS:-0}" != 1 ]; then
    echo "== Windows build"
    TOVALUNE_WINDOWS_TESTS=ON "$root/scripts/build-windows.sh"
    "$root/scripts/test-windows.sh" "$root/build-test"
fi
echo "== all tests passed"
