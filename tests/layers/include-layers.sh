#!/usr/bin/env bash
# Every include of ours that crosses folders follows the layer table below: lists which folder
# includes headers of which, and fails on an include the table does not allow (a sideways or
# upward one), on a folder missing from the table, and on folders that include each other.
# A folder is a directory of its own (src/application and src/application/qt are two).
# Usage: tests/layers/include-layers.sh [SOURCE_DIR]
set -uo pipefail
top=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)}
cd "$top" || exit 2

# The layer table: each folder, then the folders it may include besides its own. A folder of
# src/ or tools/ may also include what those may, down to the platform layer; a test folder's
# helpers (tests/support) lend nothing, so each test folder names its layer itself.
allowed_table='
src/platform
src/touslesorganes          src/platform
src/application             src/platform
src/application/qt          src/application
src/application/win32       src/application
src/application/web         src/application
src/touslesorganes/qt       src/touslesorganes src/application/qt
src/touslesorganes/win32    src/touslesorganes src/application/win32
src/touslesorganes/web      src/touslesorganes src/application/web
src/shell/qt                src/touslesorganes/qt
src/shell/win32             src/touslesorganes/win32
src/shell/web               src/touslesorganes/web src/verifier
src/verifier                src/touslesorganes
src/table                   src/verifier
tools                       src/touslesorganes
fuzz                        src/table
bench                       src/touslesorganes
tests/support               src/touslesorganes
tests/support/qt            tests/support src/application/qt
tests/platform              tests/support src/platform
tests/touslesorganes        tests/support src/touslesorganes
tests/touslesorganes/qt     tests/support tests/support/qt src/touslesorganes/qt
tests/touslesorganes/win32  tests/support src/touslesorganes/win32
tests/application           tests/support src/application/qt src/application/win32
tests/application/qt        tests/support tests/support/qt src/application/qt
tests/application/win32     tests/support src/application/win32
tests/verifier              tests/support src/verifier
tests/table                 tests/support src/touslesorganes
tests/blackbox              tests/support
tests/data                  tests/support src/verifier
tests/faults                tests/support
tests/install               tests/support
tests/shell                 tests/support
tests/windows               tests/support src/touslesorganes
'

declare -A allowed
while read -r folder below; do
    [[ -n $folder ]] && allowed[$folder]=" $below "
done <<<"$allowed_table"

# What a folder may include: its row, and for each folder of src/ or tools/ in it, that one's.
reachable() {
    local seen=" " todo=(${allowed[$1]}) next
    while ((${#todo[@]})); do
        next=${todo[0]}
        todo=("${todo[@]:1}")
        [[ $seen == *" $next "* ]] && continue
        seen+="$next "
        [[ $next == src/* || $next == tools ]] && todo+=(${allowed[$next]:-})
    done
    echo "$seen"
}

# "from to" for every #include "..." of ours that crosses folders: the path taken from src/,
# then from tests/ (the test support's "support/..."); system and generated headers are not ours.
edges=$(
    grep -rHo --include='*.h' --include='*.cpp' '^#include "[^"]*"' src tools tests fuzz bench |
    while IFS=: read -r file include; do
        header=${include#\#include \"}
        header=${header%\"}
        from=${file%/*}
        if [[ -f $from/$header ]]; then
            to=$from/$header
        elif [[ -f src/$header ]]; then
            to=src/$header
        elif [[ -f tests/$header ]]; then
            to=tests/$header
        else
            continue
        fi
        to=${to%/*}
        [[ $from != "$to" ]] && echo "$from $to"
    done | sort -u
)
echo "$edges" | awk 'NF { print $1 " -> " $2 }'

status=0
unknown=$(find src tools tests fuzz bench \( -name '*.h' -o -name '*.cpp' \) -printf '%h\n' | sort -u |
    while read -r folder; do [[ -v allowed[$folder] ]] || echo "$folder"; done)
if [[ -n $unknown ]]; then
    echo "FAIL: these folders are not in the layer table; give each its row:" >&2
    echo "$unknown" | sed 's/^/  /' >&2
    status=1
fi

refused=$(echo "$edges" | while read -r from to; do
    [[ -z $from || ! -v allowed[$from] ]] && continue
    [[ $(reachable "$from") == *" $to "* ]] || echo "$from $to"
done)
if [[ -n $refused ]]; then
    echo "FAIL: these includes go sideways or upwards, against the layer table:" >&2
    echo "$refused" | awk '{ print "  " $1 " -> " $2 }' >&2
    status=1
fi

# Take away, again and again, every include of a folder that includes none, and every include
# by a folder that none includes: what is left lies on a cycle.
left=$edges
while [[ -n $left ]]; do
    smaller=$(echo "$left" | awk '{ from[NR] = $1; to[NR] = $2; out[$1] = 1; in_[$2] = 1 }
        END { for (i = 1; i <= NR; ++i) if ((to[i] in out) && (from[i] in in_)) print from[i], to[i] }')
    [[ $smaller == "$left" ]] && break
    left=$smaller
done
if [[ -n $left ]]; then
    echo "FAIL: these folders include each other, directly or by a longer way round:" >&2
    echo "$left" | awk '{ print "  " $1 " -> " $2 }' >&2
    status=1
fi

((status == 0)) && echo "ok: every include follows the layer table"
exit $status
