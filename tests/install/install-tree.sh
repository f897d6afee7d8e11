#!/usr/bin/env bash
# The install tree of a build, as `cmake --install` lays it under a prefix of one's own (with a
# blank in its name) and under DESTDIR: every file where menus, man and software centres look
# for it, a launcher that names the prefix it was installed under, and the validators' verdict
# on what was installed. Leaves the prefix install in place for the launcher test.
# Usage: install-tree.sh BUILD_DIRECTORY SCRATCH_DIRECTORY
set -euo pipefail
build=$1
scratch=$2
prefix="$scratch/prefix with blank"
rm -rf "$scratch"
mkdir -p "$scratch"

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Width and height of a PNG, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ print $3 * 256 + $4 "x" $7 * 256 + $8 }'; }

check_tree() {
    local root=$1 named=$2
    local sizes=(16 24 32 48 64 128 256)
    local wanted=(bin/vorla2 bin/vorla2-verifier bin/vorla2-table share/vorla2/vorla.ref
        share/applications/vorla2.desktop share/metainfo/org.vorla2.vorla2.metainfo.xml
        share/icons/hicolor/scalable/apps/vorla2.svg
        share/man/man1/vorla2.1 share/man/man1/vorla2-verifier.1 share/man/man1/vorla2-table.1
        share/man/fr/man1/vorla2.1 share/man/fr/man1/vorla2-verifier.1 share/man/fr/man1/vorla2-table.1
        share/man/man5/vorla.ref.5 share/man/fr/man5/vorla.ref.5
        share/doc/vorla2/copyright share/doc/vorla2/changelog)
    for size in "${sizes[@]}"; do
        wanted+=("share/icons/hicolor/${size}x$size/apps/vorla2.png")
    done
    for file in "${wanted[@]}"; do
        [[ -f $root/$file ]] || fail "$root: $file is missing"
    done
    for size in "${sizes[@]}"; do
        local png=$root/share/icons/hicolor/${size}x$size/apps/vorla2.png
        [[ -f $png && $(png_size "$png") == "${size}x$size" ]] || fail "$png is not ${size}x$size"
    done

    local entry=$root/share/applications/vorla2.desktop
    [[ -f $entry ]] || return 0
    grep -qx "Exec=$3" "$entry" || fail "$entry: Exec is not $3: $(grep ^Exec= "$entry")"
    grep -qx "Path=$named/share/vorla2" "$entry" || fail "$entry: Path is not $named/share/vorla2"
    grep -qx "Icon=vorla2" "$entry" || fail "$entry: Icon is not vorla2"
    desktop-file-validate "$entry" || fail "desktop-file-validate $entry"
    appstreamcli validate --no-net "$root/share/metainfo/org.vorla2.vorla2.metainfo.xml" >&2 ||
        fail "appstreamcli validate $root/share/metainfo/org.vorla2.vorla2.metainfo.xml"
}

# A prefix of one's own: the launcher names it, its Exec in double quotes because of the blank.
cmake --install "$build" --prefix "$prefix" >/dev/null
check_tree "$prefix" "$prefix" "\"$prefix/bin/vorla2\""

# DESTDIR: the files go below it, the launcher names the prefix alone.
DESTDIR="$scratch/stage" cmake --install "$build" --prefix /opt/vorla2 >/dev/null
check_tree "$scratch/stage/opt/vorla2" /opt/vorla2 /opt/vorla2/bin/vorla2
outside=$(cd "$scratch/stage" && find . -mindepth 1 -maxdepth 2 ! -path ./opt ! -path ./opt/vorla2)
[[ -z $outside ]] || fail "files outside the prefix under DESTDIR: $outside"

if ((failures > 0)); then
    exit 1
fi
echo "install tree: prefix and DESTDIR installs complete, launcher and metainfo valid"
