#!/usr/bin/env bash
# The Debian package as its users meet it: made by scripts/package.sh, checked by lintian (no
# error allowed; every other tag is shown), installed with apt-get, found by man in English and
# French, started from its launcher under a virtual display (the launcher test of
# tests/install, on the installed entry), and removed again, leaving none of its files.
# It installs and removes the package vorla2 on this machine, as root or through sudo. The
# launcher test is built in the default preset's directory.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$top"
tests=$top/build
sudo=()
[[ $(id -u) -ne 0 ]] && sudo=(sudo)
scripts/setup.sh build test package

deb=$(bash scripts/package.sh)
echo "package-test: lintian $(basename "$deb")"
lintian --fail-on error --pedantic --display-info "$deb"

cmake --preset default >/dev/null
cmake --build --preset default --target vorla2_launcher_tests >/dev/null

remove() { DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y -qq vorla2 >/dev/null 2>&1 || true; }
trap remove EXIT
echo "package-test: apt-get install $(basename "$deb")"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "$deb" >/dev/null

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
for file in /usr/bin/vorla2 /usr/bin/vorla2-verifier /usr/bin/vorla2-table /usr/share/vorla2/vorla.ref \
    /usr/share/applications/vorla2.desktop /usr/share/metainfo/org.vorla2.vorla2.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/vorla2.svg /usr/share/icons/hicolor/48x48/apps/vorla2.png \
    /usr/share/doc/vorla2/copyright /usr/share/doc/vorla2/changelog.gz; do
    [[ -f $file ]] || fail "$file is not installed"
done
[[ $(man -w vorla2-verifier) == /usr/share/man/man1/vorla2-verifier.1.gz ]] || fail "man does not find vorla2-verifier(1)"
[[ $(man -L fr -w vorla2) == /usr/share/man/fr/man1/vorla2.1.gz ]] || fail "man -L fr does not find the French vorla2(1)"
[[ $(/usr/bin/vorla2-verifier /usr/share/vorla2/vorla.ref | head -n 1) == *" 0 erreur, 0 avertissement." ]] ||
    fail "vorla2-verifier finds something in the installed reference"
[[ $(man -L fr -w vorla2-table) == /usr/share/man/fr/man1/vorla2-table.1.gz ]] || fail "man -L fr does not find vorla2-table(1)"
# The reference file's own format, where its authors look for it.
[[ $(man -w 5 vorla.ref) == /usr/share/man/man5/vorla.ref.5.gz ]] || fail "man does not find vorla.ref(5)"
[[ $(man -L fr -w 5 vorla.ref) == /usr/share/man/fr/man5/vorla.ref.5.gz ]] || fail "man -L fr does not find vorla.ref(5)"
/usr/bin/vorla2-table export /usr/share/vorla2/vorla.ref | /usr/bin/vorla2-table import - |
    cmp -s - /usr/share/vorla2/vorla.ref || fail "vorla2-table does not give the installed reference back"

echo "package-test: the launcher, under a virtual display"
VORLA2_DESKTOP_ENTRY=/usr/share/applications/vorla2.desktop "$tests/tests/install/vorla2_launcher_tests" ||
    fail "the installed launcher"

echo "package-test: apt-get purge vorla2"
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get purge -y -qq vorla2 >/dev/null
trap - EXIT
left=$(dpkg-deb -c "$deb" | awk '{ print substr($6, 2) }' | while read -r path; do
    [[ -f $path ]] && echo "$path"
done || true)
[[ -z $left ]] || fail "left behind after removal: $left"

if ((failures > 0)); then
    exit 1
fi
echo "package-test: passed"
