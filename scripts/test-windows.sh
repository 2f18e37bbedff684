#!/usr/bin/env bash
# The Windows build's tests under Wine, then the Windows tool installed from
# the installer against the Linux tool (tests/windows/compare_tools.sh).
# Needs scripts/build-windows.sh run with TOVALUNE_WINDOWS_TESTS=ON.
# Usage: scripts/test-windows.sh LINUX_BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_build=${1:?the Linux build folder, for the comparison}
build=${TOVALUNE_WINDOWS_BUILD:-$root/build-windows}
jobs=${TOVALUNE_JOBS:-$(nproc 2>/dev/null || echo 2)}
triplet=x86_64-w64-mingw32
prefix=$(TOVALUNE_SKIP_PACKAGES=1 "$root/scripts/build-windows.sh" --deps-only 2>/dev/null | tail -1)

work=$(mktemp -d "${TMPDIR:-/tmp}/tovalune-windows-tests.XXXXXX")
trap 'rm -rf "$work"' EXIT
export TOVALUNE_WINE_TEMPLATE=$work/template
"$root/scripts/wine-test.sh" --template "$TOVALUNE_WINE_TEMPLATE"
runtime=$(dirname "$($triplet-gcc-posix -print-libgcc-file-name)")
export TOVALUNE_WINE_DLLS="$prefix/bin:$runtime:/usr/$triplet/lib"
export TOVALUNE_WINE_TIMEOUT=240

# Tests not passing under Wine yet are listed with their reason.
pending=$(awk '!/^#/ && NF { printf "%s%s", sep, "^" $1 "$"; sep = "|" }' \
    "$root/tests/windows/pending.txt")
echo "== Windows tests under Wine (left out: see tests/windows/pending.txt)"
# A display for what needs one; every test has a prefix and a time limit.
TOVALUNE_WINE_QTEST=1 xvfb-run -a ctest --test-dir "$build/build" --output-on-failure -j "$jobs" --timeout 300 \
    ${pending:+-E "$pending"}

echo "== the installed Windows tool against the Linux tool"
xvfb-run -a "$root/tests/windows/compare_tools.sh" "$linux_build/bin" \
    "$(ls "$build"/Tovalune-*-win64-setup.exe | head -1)"
