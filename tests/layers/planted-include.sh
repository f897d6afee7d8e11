#!/usr/bin/env bash
# The layer test refuses what it must: on a copy of the sources, each planted include below
# makes include-layers.sh fail and name the include it refuses.
# Usage: tests/layers/planted-include.sh SOURCE_DIR
set -uo pipefail
top=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# file that gets the include | the include | what the failure must name
plants='
src/application/rules.cpp|touslesorganes/etudie.h|src/application -> src/touslesorganes
src/platform/textfile.cpp|touslesorganes/reference.h|src/platform -> src/touslesorganes
src/touslesorganes/listing.cpp|application/rules.h|src/touslesorganes -> src/application
src/application/qt/placement.cpp|application/win32/form.h|src/application/qt -> src/application/win32
src/verifier/walk.cpp|table/csv.h|src/verifier -> src/table
tests/platform/textfile_test.cpp|touslesorganes/reference.h|tests/platform -> src/touslesorganes
src/newlayer/thing.cpp|platform/os.h|not in the layer table
'

failures=0
while IFS='|' read -r file include expected; do
    [[ -z $file ]] && continue
    rm -rf "$work/tree"
    mkdir "$work/tree"
    cp -r "$top"/src "$top"/tools "$top"/tests "$top"/fuzz "$top"/bench "$work/tree"
    mkdir -p "$work/tree/$(dirname "$file")"
    printf '#include "%s"\n' "$include" >>"$work/tree/$file"
    if bash "$here/include-layers.sh" "$work/tree" >"$work/out" 2>&1; then
        echo "FAIL: $include in $file passes the layer test" >&2
        failures=$((failures + 1))
    elif ! grep -qF -- "$expected" "$work/out"; then
        echo "FAIL: $include in $file fails the layer test without naming \"$expected\":" >&2
        cat "$work/out" >&2
        failures=$((failures + 1))
    else
        echo "ok: $include in $file is refused ($expected)"
    fi
done <<<"$plants"
exit $((failures != 0))
