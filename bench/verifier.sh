#!/usr/bin/env bash
# The checker's time and peak memory on a large reference file (GNU time), which stays
# flat while the file grows: it reads the file once, as a stream.
#   bench/verifier.sh BUILD_DIR [ENTRIES]     (375000 entries make about 100 MB)
set -euo pipefail
build=${1:?usage: bench/verifier.sh BUILD_DIR [ENTRIES]}
entries=${2:-375000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/bench/vorla2-genref" "$entries" > "$work/vorla.ref"
echo "file: $(stat -c %s "$work/vorla.ref") bytes, $entries entries"
/usr/bin/time -v "$build/src/verifier/vorla2-verifier" "$work/vorla.ref" > "$work/report" 2> "$work/time" || true
grep -E 'Elapsed|Maximum resident' "$work/time"
grep -E ' : [0-9]+ entrée' "$work/report"
