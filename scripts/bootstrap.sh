#!/bin/sh
# A fresh Debian machine to a running program: installs the packages, builds
# into build/ and starts tovalune. On the first start it builds the embedded
# demonstration database. Without a display it runs once under Xvfb and
# saves a picture of the main window instead.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/install-packages.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOVALUNE_BUILD_TESTS=OFF
cmake --build "$build" --target tovalune

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/bin/tovalune" "$@"
fi
echo "Sem ecrã: a correr uma vez sob Xvfb; imagem em $build/tovalune.png"
TOVALUNE_SCREENSHOT="$build/tovalune.png" xvfb-run -a "$build/bin/tovalune" "$@"
