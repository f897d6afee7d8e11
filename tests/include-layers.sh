#!/usr/bin/env bash
# The folders of src/ depend one way: lists which folder includes headers of which, and fails
# when a folder includes a header of a folder that includes it back, directly or by a longer
# way round. A folder is a directory of its own (src/application and src/application/qt are
# two). Usage: tests/include-layers.sh [SOURCE_DIR]
set -uo pipefail
src=${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}/src
cd "$src" || exit 2

# "from to" for every #include "folder/.../file.h" of ours that crosses folders.
edges=$(
    grep -rHo --include='*.h' --include='*.cpp' '^#include "[^"]*"' . | sed 's|^\./||' |
    while IFS=: read -r file include; do
        header=${include#\#include \"}
        header=${header%\"}
        [[ -f $header ]] || continue
        from=$(dirname "$file")
        to=$(dirname "$header")
        [[ $from != "$to" ]] && echo "$from $to"
    done | sort -u
)
echo "$edges" | awk '{ print $1 " -> " $2 }'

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
    exit 1
fi
echo "ok: no folder includes a header of a folder that includes it back"
