#!/usr/bin/env bash
# Builds Tovalune for 64-bit Windows on Debian 12 with MinGW-w64, from Debian's
# packages and source packages only:
#   1. installs the cross compiler, Wine and NSIS (sudo when not root);
#   2. fetches qt6-base, sqlite3 and libxlsxwriter with apt-get source;
#   3. cross-builds them into a cache outside the checkout, reused when present
#      ($TOVALUNE_CACHE, default ~/.cache/tovalune);
#   4. builds both programs, lays out build-windows/dist/Tovalune and makes the
#      installer build-windows/Tovalune-<version>-win64-setup.exe.
# Usage: scripts/build-windows.sh [--deps-only]
#   TOVALUNE_SKIP_PACKAGES=1  do not call apt-get install
#   TOVALUNE_JOBS=N           parallel jobs (default: all cores)
#   TOVALUNE_WINDOWS_BUILD=D  build folder (default build-windows)
#   TOVALUNE_WINDOWS_TESTS=ON also builds the tests (scripts/test-windows.sh runs them)
# Prints the prefix of the cached toolkit on its last line with --deps-only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${TOVALUNE_JOBS:-$(nproc 2>/dev/null || echo 2)}
triplet=x86_64-w64-mingw32
qt_version=6.4.2
cache_root=${TOVALUNE_CACHE:-$HOME/.cache/tovalune}
toolchain=$root/cmake/mingw-w64-x86_64.cmake
say() { echo "== $*" >&2; }
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

windows_packages="g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
 binutils-mingw-w64-x86-64 mingw-w64-tools libz-mingw-w64-dev wine wine64 nsis
 dpkg-dev tcl xvfb xauth cmake ninja-build qt6-base-dev qt6-base-dev-tools
 qt6-translations-l10n fonts-wine fonts-dejavu-core"

apt_install() {
    export DEBIAN_FRONTEND=noninteractive
    # Another apt run may hold the lock: wait for it rather than fail.
    local try
    for try in 1 2 3 4 5 6 7 8 9 10; do
        # shellcheck disable=SC2086
        if $sudo apt-get -o DPkg::Lock::Timeout=300 install -y --no-install-recommends "$@"; then
            return 0
        fi
        sleep 20
    done
    return 1
}

# apt-get source needs deb-src entries; Debian's images often ship only deb.
ensure_deb_src() {
    if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local src=/etc/apt/sources.list.d/tovalune-deb-src.sources
    say "no deb-src entry found: adding $src for the configured suites"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -E 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
            $sudo tee "$src" >/dev/null
    else
        grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            $sudo tee /etc/apt/sources.list.d/tovalune-deb-src.list >/dev/null
    fi
    $sudo apt-get update
}

if [ "${TOVALUNE_SKIP_PACKAGES:-0}" != 1 ]; then
    say "packages"
    $sudo apt-get update
    # shellcheck disable=SC2086
    apt_install $windows_packages
fi

cc=$triplet-gcc-posix
cxx=$triplet-g++-posix

# Everything that changes the cached build goes into its name.
qt_features=(
    -DINPUT_opengl=no -DFEATURE_opengl=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_dynamicgl=OFF
    -DFEATURE_opengles2=OFF -DFEATURE_vulkan=OFF
    # Debian's +dfsg source has no src/3rdparty/wintab.
    -DFEATURE_tabletevent=OFF
    -DFEATURE_dbus=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=OFF -DFEATURE_ssl=OFF
    -DFEATURE_sql=ON -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON -DFEATURE_sql_odbc=ON
    -DFEATURE_sql_psql=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF
    -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF -DFEATURE_sql_mimer=OFF
    -DFEATURE_printsupport=ON -DFEATURE_testlib=ON -DFEATURE_network=ON
    -DFEATURE_widgets=ON -DFEATURE_gui=ON -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF
    -DFEATURE_sql_model=ON
    -DFEATURE_imageformat_jpeg=OFF -DFEATURE_jpeg=OFF -DFEATURE_gif=ON
    -DFEATURE_directwrite=ON
    -DFEATURE_accessibility=ON
    -DFEATURE_harfbuzz=ON -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_freetype=ON -DFEATURE_system_freetype=OFF
    -DFEATURE_png=ON -DFEATURE_system_png=OFF -DFEATURE_system_zlib=ON
    -DFEATURE_pcre2=ON -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_doubleconversion=OFF
)
compiler_id=$($cxx --version | head -1)
recipe_hash=$( { echo "$compiler_id"; printf '%s\n' "${qt_features[@]}";
                 sed -n '/^# recipe-begin/,/^# recipe-end/p' "$0"; cat "$toolchain"; } |
               sha256sum | cut -c1-12)
prefix=$cache_root/mingw-$qt_version-$recipe_hash
work=$cache_root/work-$recipe_hash
# Source packages are shared by every recipe: their folders carry their versions.
sources=$cache_root/sources

# recipe-begin
build_deps() {
    mkdir -p "$work" "$sources"
    ensure_deb_src
    cd "$sources"
    local pkg
    for pkg in qt6-base sqlite3 libxlsxwriter; do
        if ! ls -d "$sources/$pkg"-*/ >/dev/null 2>&1; then
            say "apt-get source $pkg"
            apt-get source --download-only "$pkg" >/dev/null
            dpkg-source --no-check -x "$(ls "${pkg}"_*.dsc | head -1)" >/dev/null
        fi
    done
    local sqlite_src qt_src xlsx_src
    sqlite_src=$(ls -d "$sources"/sqlite3-*/ | head -1)
    qt_src=$(ls -d "$sources"/qt6-base-*/ | head -1)
    xlsx_src=$(ls -d "$sources"/libxlsxwriter-*/ | head -1)
    mkdir -p "$prefix/bin" "$prefix/lib/pkgconfig" "$prefix/include"

    say "SQLite"
    # The amalgamation is generated by a host build (needs tclsh), then
    # compiled once for Windows as sqlite3.dll with its import library.
    local sq=$work/sqlite-host
    if [ ! -f "$sq/sqlite3.c" ]; then
        rm -rf "$sq" && mkdir -p "$sq"
        (cd "$sq" && "$sqlite_src/configure" >/dev/null && make -j"$jobs" sqlite3.c >/dev/null)
    fi
    local sqlite_version
    sqlite_version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$sq/sqlite3.h")
    $cc -O2 -shared -o "$prefix/bin/sqlite3.dll" "$sq/sqlite3.c" \
        -DSQLITE_ENABLE_COLUMN_METADATA -DSQLITE_ENABLE_FTS5 -DSQLITE_ENABLE_JSON1 \
        -DSQLITE_ENABLE_RTREE -DSQLITE_THREADSAFE=1 -DSQLITE_API='__declspec(dllexport)' \
        -Wl,--out-implib,"$prefix/lib/libsqlite3.dll.a"
    cp "$sq/sqlite3.h" "$sq/sqlite3ext.h" "$prefix/include/"
    cat > "$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: SQLite
Description: SQL database engine
Version: $sqlite_version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF

    say "libxlsxwriter"
    rm -rf "$work/xlsx-build"
    cmake -S "$xlsx_src" -B "$work/xlsx-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOVALUNE_MINGW_PREFIX="$prefix" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF >/dev/null
    cmake --build "$work/xlsx-build" -j "$jobs" >/dev/null
    cmake --install "$work/xlsx-build" >/dev/null
    if [ ! -f "$prefix/lib/pkgconfig/xlsxwriter.pc" ]; then
        cat > "$prefix/lib/pkgconfig/xlsxwriter.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: xlsxwriter
Description: A C library for creating Excel XLSX files
Version: $(sed -n 's/.*LXW_VERSION *"\(.*\)".*/\1/p' "$prefix/include/xlsxwriter.h")
Libs: -L\${libdir} -lxlsxwriter -lz
Cflags: -I\${includedir}
EOF
    fi

    say "qtbase $qt_version for $triplet"
    rm -rf "$work/qt-build"
    cmake -S "$qt_src" -B "$work/qt-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOVALUNE_MINGW_PREFIX="$prefix" \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DQT_BUILD_BENCHMARKS=OFF -DQT_GENERATE_SBOM=OFF \
        -DSQLite3_INCLUDE_DIR="$prefix/include" -DSQLite3_LIBRARY="$prefix/lib/libsqlite3.dll.a" \
        "${qt_features[@]}"
    cmake --build "$work/qt-build" -j "$jobs"
    cmake --install "$work/qt-build" >/dev/null
    touch "$prefix/.complete"
}
# recipe-end

if [ -f "$prefix/.complete" ]; then
    say "toolkit cached in $prefix"
else
    build_deps
    # The intermediate builds are not needed again: only the result is kept.
    rm -rf "$work"
    say "toolkit built in $prefix"
fi
# The toolkit's Portuguese texts: Debian's .qm files, the same on every
# platform (qt6-translations-l10n), where the Windows Qt looks for them.
mkdir -p "$prefix/translations"
for qm in qt_pt_PT qtbase_pt_PT qt_pt_BR qtbase_pt_BR qt_pt; do
    if [ -f "/usr/share/qt6/translations/$qm.qm" ]; then
        cp "/usr/share/qt6/translations/$qm.qm" "$prefix/translations/"
    fi
done
if [ "${1:-}" = --deps-only ]; then
    echo "$prefix"
    exit 0
fi

# Made absolute: the installer's compiler runs in another folder.
build=$(realpath -m "${TOVALUNE_WINDOWS_BUILD:-$root/build-windows}")
say "Tovalune for Windows"
cmake -S "$root" -B "$build/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTOVALUNE_MINGW_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DTOVALUNE_BUILD_BENCH=OFF -DTOVALUNE_BUILD_TESTS="${TOVALUNE_WINDOWS_TESTS:-OFF}" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-test.sh" >/dev/null
# The version the programs were built with, so that the installer says the same.
version=$(sed -n 's/^TOVALUNE_VERSION:STRING=//p' "$build/build/CMakeCache.txt")
echo "version $version"
cmake --build "$build/build" -j "$jobs"

say "dist folder"
dist=$build/dist/Tovalune
rm -rf "$dist" && mkdir -p "$dist"
cp "$build/build/bin/tovalune.exe" "$build/build/bin/tovalune-report.exe" "$dist/"
cp -r "$build/build/bin/Catalogos" "$dist/"
cp "$root/data/icons/windows/tovalune.ico" "$dist/"
for plugin in platforms/qwindows platforms/qminimal platforms/qoffscreen \
              sqldrivers/qsqlite sqldrivers/qsqlodbc styles/qwindowsvistastyle \
              imageformats/qico imageformats/qgif; do
    mkdir -p "$dist/$(dirname "$plugin")"
    cp "$prefix/plugins/$plugin.dll" "$dist/$plugin.dll"
done
mkdir -p "$dist/translations"
cp "$prefix"/translations/*.qm "$dist/translations/"
# Qt looks for its plugins and translations beside the programs.
printf '[Paths]\nPrefix = .\nPlugins = .\nTranslations = translations\n' > "$dist/qt.conf"
# Every DLL the programs and plugins load, found where the cross build put them.
dll_dirs=("$prefix/bin" "$(dirname "$($cc -print-libgcc-file-name)")" "/usr/$triplet/lib")
copy_dlls() {
    local file dll dir
    for file in "$@"; do
        for dll in $($triplet-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            [ -f "$dist/$dll" ] && continue
            for dir in "${dll_dirs[@]}"; do
                if [ -f "$dir/$dll" ]; then
                    cp "$dir/$dll" "$dist/$dll"
                    copy_dlls "$dist/$dll"
                    break
                fi
            done
        done
    done
}
copy_dlls "$dist"/*.exe "$dist"/*/*.dll
$triplet-strip --strip-unneeded "$dist"/*.exe "$dist"/*.dll "$dist"/*/*.dll

say "installer"
setup=$build/Tovalune-$version-win64-setup.exe
makensis -V2 -DVERSION="$version" -DDIST="$dist" -DOUTFILE="$setup" \
    "$root/data/packaging/windows/tovalune.nsi"
say "made $setup"
