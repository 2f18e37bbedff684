#!/bin/sh
# The Windows tool against the Linux tool on the same database: CSV byte for
# byte (summary, detail, filtered detail), .xls byte for byte, .xlsx cell for
# cell (read on the Linux side), and a PDF whose fonts are embedded. The
# Windows tool is the one the installer put in place: the installer is run
# silently (/S /D=) under Wine first, and its uninstaller at the end.
# Usage: compare_tools.sh LINUX_BIN_DIR SETUP.EXE   (TOVALUNE_WINE_TEMPLATE set)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
linux_bin=$1
setup=$2
wine_run="$root/scripts/wine-test.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/tovalune-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
winpath() { echo "Z:$1" | sed 's|/|\\|g'; }

# One Wine prefix for the whole check: the installation lives in it.
export TOVALUNE_WINE_KEEP="$work/prefix"
"$wine_run" "$setup" /S '/D=C:\Tovalune' || fail "the silent installation failed"
installed="$work/prefix/drive_c/Tovalune"
for file in tovalune.exe tovalune-report.exe uninstall.exe Catalogos/bd.sql \
            platforms/qwindows.dll sqldrivers/qsqlite.dll; do
    [ -f "$installed/$file" ] || fail "the installation has no $file"
done
grep -q 'Tovalune' "$work/prefix/system.reg" || fail "no uninstall entry in the registry"

sqlite3 "$work/demo.sqlite" < "$linux_bin/Catalogos/bd.sql" > /dev/null
config() {
    printf '[Connection]\r\nEngine=sqlite\r\nServer=(local)\r\nDatabase=%s\r\nUser=\r\n' "$2" > "$1"
}
config "$work/linux.qor" "$work/demo.sqlite"
config "$work/windows.qor" "$(winpath "$work/demo.sqlite")"
date=2024-01-31
linux() { "$linux_bin/tovalune-report" --config "$work/linux.qor" --data "$date" "$@"; }
windows() {
    "$wine_run" 'C:\Tovalune\tovalune-report.exe' --config "$(winpath "$work/windows.qor")" \
        --data "$date" "$@"
}

for case in "summary:--resumo" "detail:--detalhe" "filtered:--detalhe --de F0002 --ate F0005 --carteiras 1,2"; do
    name=${case%%:*}
    # shellcheck disable=SC2086
    linux ${case#*:} > "$work/$name.linux.csv" || fail "$name: the Linux tool failed"
    # shellcheck disable=SC2086
    windows ${case#*:} > "$work/$name.windows.csv" || fail "$name: the Windows tool failed"
    [ -s "$work/$name.linux.csv" ] || fail "$name: empty CSV"
    cmp "$work/$name.linux.csv" "$work/$name.windows.csv" || fail "$name: the CSV differ"
done

# The program makes the per-user settings folder, as the Linux launchers do.
ls -d "$work"/prefix/drive_c/users/*/AppData/Local/Velkor > /dev/null 2>&1 ||
    fail "%LOCALAPPDATA%\\Velkor was not made"

for ext in xls xlsx pdf; do
    linux --saida "$work/report.linux.$ext" || fail "$ext: the Linux tool failed"
    windows --saida "$(winpath "$work/report.windows.$ext")" || fail "$ext: the Windows tool failed"
done
cmp "$work/report.linux.xls" "$work/report.windows.xls" || fail "the .xls differ"
/usr/bin/python3 "$root/tests/support/readback.py" "$work/report.linux.xlsx" > "$work/linux.cells"
/usr/bin/python3 "$root/tests/support/readback.py" "$work/report.windows.xlsx" > "$work/windows.cells"
cmp "$work/linux.cells" "$work/windows.cells" || fail "the .xlsx cells differ"
# Every font of the Windows PDF embedded, and its text readable.
pdffonts "$work/report.windows.pdf" | awk 'NR > 2 && $(NF-4) != "yes" { bad = 1 } NR > 2 { n++ }
    END { exit (bad || n == 0) }' || fail "the PDF's fonts are not all embedded"
pdftotext "$work/report.windows.pdf" - | grep -q "Idade Saldos - Fornecedores" ||
    fail "the PDF's title cannot be read"

# A Portuguese user's regional settings: dd/MM/yyyy and "1 234,56" on the page.
LC_ALL=pt_PT.UTF-8 LANG=pt_PT.UTF-8 windows --saida "$(winpath "$work/pt.pdf")" ||
    fail "the Portuguese PDF failed"
pdftotext -layout "$work/pt.pdf" - > "$work/pt.txt"
grep -q "Data Referência - 31/01/2024" "$work/pt.txt" || fail "the date is not dd/MM/yyyy"
grep -qE '[0-9] [0-9]{3},[0-9]{2}' "$work/pt.txt" || fail "amounts are not written 1 234,56"

# Without QtSvg an .svg chart is a usage error naming the formats that work.
status=0
windows --grafico "$(winpath "$work/chart.svg")" > /dev/null 2> "$work/svg.err" || status=$?
if [ "$status" -eq 0 ]; then
    [ -s "$work/chart.svg" ] || fail "an .svg chart was promised and not written"
else
    [ "$status" -eq 2 ] && grep -q '(use .png)' "$work/svg.err" || fail "the .svg refusal: $(cat "$work/svg.err")"
fi
windows --grafico "$(winpath "$work/chart.png")" > /dev/null || fail "the .png chart failed"
[ "$(head -c 4 "$work/chart.png" | od -An -c | tr -d ' ')" = '211PNG' ] || fail "chart.png is no PNG"

# The window program starts, completes its configuration with the
# demonstration database and saves a picture of its main window.
TOVALUNE_EMBEDDED=1 TOVALUNE_SCREENSHOT="$(winpath "$work/main.png")" \
    "$wine_run" 'C:\Tovalune\tovalune.exe' > /dev/null 2>&1 || fail "tovalune.exe failed"
[ "$(head -c 4 "$work/main.png" 2>/dev/null | od -An -c | tr -d ' ')" = '211PNG' ] ||
    fail "tovalune.exe saved no picture"
grep -qs 'Engine=sqlite' "$work"/prefix/drive_c/users/*/AppData/Local/Velkor/Tovalune.qor ||
    fail "tovalune.exe wrote no configuration in %LOCALAPPDATA%\\Velkor"

"$wine_run" 'C:\Tovalune\uninstall.exe' /S || fail "the uninstaller failed"
# The uninstaller copies itself away and finishes from there.
for _ in 1 2 3 4 5 6 7 8 9 10; do
    [ -e "$installed/tovalune.exe" ] || break
    sleep 1
done
[ ! -e "$installed/tovalune.exe" ] || fail "the uninstaller left the programs"
echo "the Windows tool writes what the Linux tool writes"
