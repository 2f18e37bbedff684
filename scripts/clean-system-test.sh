#!/bin/sh
# clean-system-test.sh [WORK_DIR]
#
# The package on a clean Debian 12, as an administrator installs it: builds
# the .deb (Release, hardened), makes a fresh `debootstrap --variant=minbase
# bookworm` tree, installs the package there with --no-install-recommends,
# then as a new user runs `tovalune-report --criar-demonstracao`, writes a
# summary to CSV, and starts the window program under xvfb-run to take its
# picture and check that it loaded the toolkit's Portuguese texts. Prints
# the packages the install pulled in, their installed size and the times.
#
# Needs root (debootstrap, chroot), debootstrap and network access to a
# Debian mirror (MIRROR, by default http://deb.debian.org/debian). Not run by
# CI: it takes minutes and downloads a few hundred megabytes. The tree and the
# pictures stay in WORK_DIR (by default a new folder under /tmp).
set -eu

source_dir=$(cd "$(dirname "$0")/.." && pwd)
mirror=${MIRROR:-http://deb.debian.org/debian}
work=${1:-$(mktemp -d /tmp/tovalune-clean.XXXXXX)}
root="$work/root"
fail() { echo "FAIL: $*" >&2; exit 1; }
now() { date +%s; }

[ "$(id -u)" = 0 ] || fail "run as root (debootstrap and chroot need it)"
command -v debootstrap >/dev/null || fail "debootstrap is not installed"
[ ! -e "$root" ] || fail "$root exists already"
mkdir -p "$work"
start=$(now)

echo "== building the package"
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTOVALUNE_BUILD_TESTS=OFF -DTOVALUNE_BUILD_BENCH=OFF >"$work/build.log"
cmake --build "$work/build" -j8 >>"$work/build.log"
(cd "$work/build" && cpack -G DEB -B "$work/deb") >>"$work/build.log"
deb=$(ls "$work"/deb/tovalune_*.deb)
built=$(now)

echo "== debootstrap --variant=minbase bookworm"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log"
bootstrapped=$(now)

# Only the tree's own folders are mounted over, never the system's.
cleanup() {
    umount "$root/dev/shm" 2>/dev/null || true
    umount "$root/proc" 2>/dev/null || true
}
trap cleanup EXIT INT TERM
mount -t proc proc "$root/proc"
mkdir -p "$root/dev/shm"
mount -t tmpfs tmpfs "$root/dev/shm"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
        DEBIAN_FRONTEND=noninteractive "$@"
}

echo "== installing $(basename "$deb") with --no-install-recommends"
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/before.txt"
cp "$deb" "$root/tmp/"
in_root apt-get update -q >"$work/apt.log"
in_root apt-get install -y -q --no-install-recommends \
    "/tmp/$(basename "$deb")" >>"$work/apt.log"
installed=$(now)
in_root dpkg-query -W -f '${Package}\n' | sort >"$work/after.txt"
comm -13 "$work/before.txt" "$work/after.txt" >"$work/pulled.txt"
size=$(in_root dpkg-query -W -f '${Package} ${Installed-Size}\n' |
       awk -v list="$work/pulled.txt" 'BEGIN {while ((getline p < list) > 0) new[p]}
                                       ($1 in new) {s += $2} END {print s}')

echo "== as a new user"
in_root useradd -m -s /bin/sh contabilista
as_user() { chroot "$root" env -i PATH=/usr/bin:/bin HOME=/home/contabilista LANG=C.UTF-8 \
    su -s /bin/sh contabilista -c "$1"; }
as_user 'tovalune-report --version'
as_user 'tovalune-report --resumo' >"$work/missing.txt" 2>&1 && fail "a report ran with no configuration"
grep -q 'erro 75:.*--criar-demonstracao' "$work/missing.txt" ||
    fail "the missing configuration's error does not say how to make one: $(cat "$work/missing.txt")"
as_user 'tovalune-report --criar-demonstracao'
as_user 'tovalune-report --resumo --saida ~/resumo.csv'
head -1 "$root/home/contabilista/resumo.csv" | grep -q '^Fornec;' || fail "no summary in the CSV"
echo "summary: $(wc -l <"$root/home/contabilista/resumo.csv") lines"

echo "== the window under xvfb-run"
# Test tools only, after the package's own figures were taken.
in_root apt-get install -y -q --no-install-recommends \
    xvfb xauth xdotool >>"$work/apt.log"
ls "$root"/usr/share/qt6/translations/qtbase_pt*.qm >/dev/null 2>&1 ||
    fail "the toolkit's Portuguese catalogue is not installed"
cat >"$root/home/contabilista/window.sh" <<'EOF'
#!/bin/sh
# The main window's picture; then, with the window up, the toolkit's
# Portuguese catalogue must be among what the program has loaded (Qt maps it).
TOVALUNE_SCREENSHOT=$HOME/janela.png tovalune || exit 1
tovalune & pid=$!
xdotool search --sync --onlyvisible --name 'Velkor' >/dev/null
grep -o '/usr/share/qt6/translations/qtbase_[A-Za-z_]*\.qm' /proc/$pid/maps | sort -u >"$HOME/catalogues.txt"
kill $pid
EOF
chmod 755 "$root/home/contabilista/window.sh"
as_user 'xvfb-run -a -s "-screen 0 1024x768x24" ~/window.sh'
[ -s "$root/home/contabilista/janela.png" ] || fail "no picture of the window"
cp "$root/home/contabilista/janela.png" "$work/janela.png"
grep -q 'qtbase_pt' "$root/home/contabilista/catalogues.txt" ||
    fail "the window program did not load the toolkit's Portuguese texts"
echo "toolkit catalogue loaded: $(cat "$root/home/contabilista/catalogues.txt")"
done_at=$(now)

echo "== figures"
echo "packages pulled in by the install: $(wc -l <"$work/pulled.txt") (list: $work/pulled.txt)"
echo "their installed size: $((size / 1024)) MiB ($size KiB)"
echo "times: build $((built - start)) s, debootstrap $((bootstrapped - built)) s," \
     "install $((installed - bootstrapped)) s, all $((done_at - start)) s"
echo "picture of the window: $work/janela.png"
