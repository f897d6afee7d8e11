#!/usr/bin/env bash
# The checker against its anchor, in one run: its time on about 100 MB of real accented text
# (the shipped file's entries again and again, each label made unique) as a ratio of
# `iconv -f UTF-8 -t UTF-8` on the same file, which only decodes it; then its peak memory
# (GNU time) at 10^4, 10^5 and 10^6 entries: it reads the file once, as a stream, and keeps
# of each label only a slot of its index in memory (the label goes to a scratch file).
#   bench/verifier.sh BUILD_DIR [BYTES]     (100000000 by default)
set -euo pipefail
build=${1:?usage: bench/verifier.sh BUILD_DIR [BYTES]}
bytes=${2:-100000000}
here=$(cd "$(dirname "$0")" && pwd)
verifier="$build/src/verifier/vorla2-verifier"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each copy's labels end with the copy's number; the entry numbers run on, within 16 bits.
LC_ALL=C awk -v target="$bytes" 'BEGIN { RS = "\r\n"; ORS = "\r\n" }
    { line[NR] = $0 }
    END {
        n = NR - NR % 13; written = 0; entry = 0
        for (copy = 1; written < target; ++copy)
            for (i = 1; i <= n; ++i) {
                text = line[i]; field = (i - 1) % 13
                if (field == 3) text = text " " copy
                if (field == 7) text = entry++ % 32767 + 1
                print text; written += length(text) + 2
            }
    }' "$here/../data/vorla.ref" > "$work/accented.ref"

# The best of three runs, as both read the same file from the page cache.
seconds() {
    for _ in 1 2 3; do
        /usr/bin/time -f "%e %M" -o "$work/time" "$@" > /dev/null || true
        tail -1 "$work/time"
    done | sort -n | head -1 | tee "$work/best" | cut -d" " -f1
}
peak() { /usr/bin/time -f "%M" -o "$work/time" "$@" > /dev/null || true; tail -1 "$work/time"; }

size=$(stat -c %s "$work/accented.ref")
iconv_time=$(seconds iconv -f UTF-8 -t UTF-8 "$work/accented.ref")
verifier_time=$(seconds "$verifier" "$work/accented.ref")
echo "accented text, $size bytes: iconv $iconv_time s, vorla2-verifier $verifier_time s," \
     "ratio $(awk -v a="$verifier_time" -v b="$iconv_time" 'BEGIN { printf "%.1f", a / (b > 0 ? b : 0.01) }')" \
     "(goal: at most 5), peak $(cut -d" " -f2 "$work/best") KB"

for entries in 10000 100000 1000000; do
    "$build/bench/vorla2-genref" "$entries" > "$work/generated.ref"
    echo "$entries entries, $(stat -c %s "$work/generated.ref") bytes: peak $(peak "$verifier" "$work/generated.ref") KB"
done
