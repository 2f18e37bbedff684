#!/bin/sh
# Runs one Windows test program under Wine, as ctest's emulator of the Windows
# build. Each run gets a Wine prefix of its own, hard-linked from a template
# made once: runs on one prefix in parallel hang. Wine hides QT_* variables
# from Windows programs; it passes WINEQT_* as QT_*.
#   wine-test.sh --template DIR   makes the template prefix
#   wine-test.sh PROGRAM ARGS...  runs PROGRAM (TOVALUNE_WINE_TEMPLATE names
#                                 the template, TOVALUNE_WINE_TIMEOUT its time;
#                                 TOVALUNE_WINE_KEEP a prefix kept across runs,
#                                 TOVALUNE_WINE_QTEST=1 for a QtTest program)
set -eu
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

if [ "${1:-}" = --template ]; then
    template=$2
    rm -rf "$template"
    WINEPREFIX=$template wine wineboot -i >/dev/null 2>&1 || true
    # The fonts the program names are not Wine's: drawn as Linux draws them.
    reg=$(mktemp)
    {
        printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
        for font in Verdana Arial "MS Sans Serif" Tahoma; do
            printf '"%s"="DejaVu Sans"\r\n' "$font"
        done
    } >"$reg"
    WINEPREFIX=$template wine regedit /S "$(winepath -w "$reg" 2>/dev/null || echo "$reg")" \
        >/dev/null 2>&1 || true
    # A first program run finishes what Wine does once per prefix.
    WINEPREFIX=$template wine cmd /c exit >/dev/null 2>&1 || true
    WINEPREFIX=$template wineserver -w
    rm -f "$reg"
    exit 0
fi

template=${TOVALUNE_WINE_TEMPLATE:?TOVALUNE_WINE_TEMPLATE names the template prefix}
new_prefix() {
    cp -al "$template/." "$1/"
    # Wine rewrites these in place: each prefix gets copies of its own.
    for file in "$1"/*.reg; do
        cp --remove-destination "$template/$(basename "$file")" "$file"
    done
}
if [ -n "${TOVALUNE_WINE_KEEP:-}" ]; then
    prefix=$TOVALUNE_WINE_KEEP
    if [ ! -d "$prefix" ]; then
        mkdir -p "$prefix"
        new_prefix "$prefix"
    fi
    # What the program started (an uninstaller's copy) ends before the next run.
    cleanup() { WINEPREFIX=$prefix timeout 60 wineserver -w 2>/dev/null || true; }
else
    prefix=$(mktemp -d "${TMPDIR:-/tmp}/tovalune-wine.XXXXXX")
    new_prefix "$prefix"
    cleanup() {
        WINEPREFIX=$prefix wineserver -k 2>/dev/null || true
        rm -rf "$prefix"
    }
fi
trap cleanup EXIT INT TERM
export WINEPREFIX=$prefix
# TOVALUNE_WINE_DLLS: the Unix folders of the DLLs the program loads.
if [ -n "${TOVALUNE_WINE_DLLS:-}" ]; then
    WINEPATH=$(echo "$TOVALUNE_WINE_DLLS" | tr ':' '\n' | sed 's|^|Z:|; s|/|\\|g' | paste -sd';')
    export WINEPATH
fi
for name in $(env | sed -n 's/^\(QT_[A-Za-z0-9_]*\)=.*/\1/p'); do
    eval "export WINE$name=\"\$$name\""
done
status=0
if [ "${TOVALUNE_WINE_QTEST:-0}" = 1 ]; then
    # A test's own report does not reach a pipe from inside Wine: it is
    # written to a file and shown from there.
    log=$prefix/qtest.txt
    timeout -k 10 "${TOVALUNE_WINE_TIMEOUT:-600}" wine "$@" -o "$(echo "Z:$log" | sed 's|/|\\|g'),txt" ||
        status=$?
    cat "$log" 2>/dev/null || true
else
    timeout -k 10 "${TOVALUNE_WINE_TIMEOUT:-600}" wine "$@" || status=$?
fi
exit "$status"
