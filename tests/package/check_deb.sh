#!/bin/sh
# check_deb.sh BUILD_DIR
# Builds the Debian package from the build folder with cpack and checks it:
# what dpkg-deb lists, the computed dependencies, that the installed layout
# runs (the launcher finds the program, the program its catalogue, and the
# configuration goes to the user's folder), and that lintian finds no error.
# Exits 77 (skipped) when dpkg-deb is not installed.
set -eu
build=$1
command -v dpkg-deb >/dev/null 2>&1 || { echo "dpkg-deb is not installed: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM

fail() { echo "FAIL: $*"; exit 1; }

if ! cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1; then
    cat "$work/cpack.log"
    fail "cpack -G DEB"
fi
deb=$(ls "$work"/tovalune_*_*.deb)
echo "built $(basename "$deb")"
case $(basename "$deb") in
    tovalune_*_"$(dpkg --print-architecture)".deb) ;;
    *) fail "unexpected file name $(basename "$deb")" ;;
esac

dpkg-deb -c "$deb" | awk '{print $6}' >"$work/files"
for f in ./usr/bin/tovalune ./usr/bin/tovalune-report \
         ./usr/lib/tovalune/tovalune ./usr/lib/tovalune/tovalune-report \
         ./usr/lib/tovalune/Catalogos/bd.sql \
         ./usr/share/applications/tovalune.desktop \
         ./usr/share/icons/hicolor/scalable/apps/tovalune.svg \
         ./usr/share/man/man1/tovalune-report.1.gz ./usr/share/man/man1/tovalune.1.gz \
         ./usr/share/man/man5/tovalune.qor.5.gz ./usr/share/doc/tovalune/README.md.gz \
         ./usr/share/doc/tovalune/copyright ./usr/share/doc/tovalune/changelog.gz; do
    grep -qx "$f" "$work/files" || fail "$f is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6core6 libqt6widgets6 libxlsxwriter4 libqt6sql6-sqlite qt6-translations-l10n tdsodbc; do
    echo "$depends" | grep -q "$d" || fail "Depends lacks $d: $depends"
done

# The unpacked tree as installed: the report of the demonstration database.
dpkg-deb -x "$deb" "$work/root"
home="$work/home"
mkdir -p "$home"
# The window program completes the configuration (the command-line tool never
# writes one); the report then runs on the database it built.
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" TOVALUNE_EMBEDDED=1 \
    TOVALUNE_SCREENSHOT="$work/main.png" "$work/root/usr/bin/tovalune" >"$work/program.err" 2>&1 ||
    { cat "$work/program.err"; fail "the installed tovalune did not start"; }
HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
    "$work/root/usr/bin/tovalune-report" --resumo >"$work/report.csv" 2>"$work/report.err" ||
    { cat "$work/report.err"; fail "the installed tovalune-report did not run"; }
grep -q '^Fornec;' "$work/report.csv" || fail "no report from the installed tovalune-report"
[ -f "$home/config/Velkor/Tovalune.qor" ] || fail "the configuration is not in the user's folder"
[ ! -e "$work/root/usr/lib/tovalune/Tovalune.qor" ] || fail "a configuration was written beside the program"

# A build with dpkg-buildflags' hardening (an optimised one) says so in the
# programs. Control-flow protection (CET) is not asked for: bookworm's own
# start files lack it, so no program linked there can have it.
if grep -q '^TOVALUNE_HARDENING:BOOL=ON' "$build/CMakeCache.txt"; then
    if command -v hardening-check >/dev/null 2>&1; then
        hardening-check --nocfprotection "$work/root/usr/lib/tovalune/tovalune" \
            "$work/root/usr/lib/tovalune/tovalune-report" || fail "hardening-check"
    else
        echo "hardening-check (devscripts) is not installed: not checked"
    fi
fi
version=$(sed -n 's/^TOVALUNE_VERSION:STRING=//p' "$build/CMakeCache.txt")
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version is not $version"
for program in tovalune tovalune-report; do
    [ "$("$work/root/usr/lib/tovalune/$program" --version)" = "$program $version" ] ||
        fail "$program --version does not say $version"
done
for page in man1/tovalune.1 man1/tovalune-report.1 man5/tovalune.qor.5; do
    zcat "$work/root/usr/share/man/$page.gz" | grep -q "Tovalune $version" ||
        fail "the manual page $page does not say $version"
done
zcat "$work/root/usr/share/doc/tovalune/changelog.gz" | head -1 | grep -q "^tovalune ($version)" ||
    fail "the changelog does not start at $version"

if command -v lintian >/dev/null 2>&1; then
    lintian --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
    cat "$work/lintian.log"
    if grep -q '^E:' "$work/lintian.log"; then
        fail "lintian reports errors"
    fi
else
    echo "lintian is not installed: not checked"
fi
echo "package checked"
