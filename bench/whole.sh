#!/bin/bash
# Whole-process benchmark of one query against the limit that its 128-byte buffers allow.
#
#   bench/whole.sh [BUILD_DIR]
#
# For each entry count it generates a deterministic reference file, then runs vorla2-query in
# a directory holding it, with the answers 0, 2, 0, 2 (every entry listed) and one pause line
# per entry, then the end of input (which ends the query with error 100), standard output to
# a regular file. Interleaved with those runs it times the limit: dd bs=128 reading the file
# twice (the validation pass and the listing pass) and writing as many bytes as the query
# wrote, in 128-byte blocks, to a regular file. Medians of RUNS runs.
#
# Environment: ENTRIES (default "10000 100000 1000000"), RUNS (default 5),
# WORK (default /tmp/vorla2-whole; needs about 3 x 230 MB at a million entries).
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
query=$build/tools/vorla2-query
genref=$build/bench/vorla2-genref
measure=$build/bench/vorla2-measure
entries_list=${ENTRIES:-10000 100000 1000000}
runs=${RUNS:-5}
work=${WORK:-/tmp/vorla2-whole}
for tool in "$query" "$genref" "$measure"; do
    [[ -x $tool ]] || { echo "missing $tool: build the targets vorla2-query vorla2-genref vorla2-measure" >&2; exit 2; }
done
command -v perf >/dev/null || echo "perf (linux-perf) is missing: the reads of the reference file will not be counted" >&2
mkdir -p "$work"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
max() { sort -g | tail -n 1; }

# Sets: out_bytes, and the query's fields q_* from one measured run.
run_query() {
    local dir=$1
    read -r q_wall q_user q_sys q_rss q_syscr q_syscw q_exit < <("$measure" -C "$dir" -i "$dir/in" -o "$dir/out" -- "$query" 2> "$dir/err")
    if [[ $q_exit != 3 ]] || ! grep -q '^EInOutError 100 ' "$dir/err" || ! grep -q 'Je ne connais rien' "$dir/out"; then
        echo "vorla2-query ended with status $q_exit in $dir (expected 3 at the end of input)" >&2
        exit 1
    fi
}

# Sets the limit's fields d_*: three dd runs, times and calls summed, memory the largest.
run_limit() {
    local dir=$1 blocks=$2 w u s r cr cw x
    d_wall=0 d_user=0 d_sys=0 d_rss=0 d_syscr=0 d_syscw=0
    for step in read read write; do
        if [[ $step == read ]]; then
            set -- dd if="$dir/vorla.ref" of=/dev/null bs=128 status=none
        else
            set -- dd if=/dev/zero of="$dir/dd.out" bs=128 count="$blocks" status=none
        fi
        read -r w u s r cr cw x < <("$measure" -- "$@")
        read -r d_wall d_user d_sys < <(awk -v a="$d_wall $d_user $d_sys" -v b="$w $u $s" \
            'BEGIN { split(a, x); split(b, y); printf "%.6f %.6f %.6f\n", x[1] + y[1], x[2] + y[2], x[3] + y[3] }')
        if (( r > d_rss )); then d_rss=$r; fi
        d_syscr=$((d_syscr + cr)); d_syscw=$((d_syscw + cw))
    done
}

# Reads of the reference file itself, and how many times it was opened, counted by the
# kernel's tracepoints (strace stops the process at every call and would take minutes).
# The reference is the one file opened with O_NONBLOCK (0x800), read in 128-byte calls on a
# descriptor above 2; the dynamic loader reads its libraries in 832-byte calls.
count_reference_reads() {
    local dir=$1
    ref_reads=- ref_opens=-
    (cd "$dir" && perf stat -x, -o perf.counts \
        -e syscalls:sys_enter_read --filter 'fd > 2 && count == 128' \
        -e syscalls:sys_enter_openat --filter 'flags & 0x800' \
        -- "$query" < in > out.perf 2> /dev/null) || true
    if [[ -s $dir/perf.counts ]]; then
        ref_reads=$(awk -F, '$3 == "syscalls:sys_enter_read" { print $1 }' "$dir/perf.counts")
        ref_opens=$(awk -F, '$3 == "syscalls:sys_enter_openat" { print $1 }' "$dir/perf.counts")
    fi
    rm -f "$dir/perf.counts" "$dir/out.perf"
}

rows=()
baseline_wall=
for entries in 0 $entries_list; do
    dir=$work/$entries
    mkdir -p "$dir"
    "$genref" "$entries" > "$dir/vorla.ref"
    { printf '0\r\n2\r\n0\r\n2\r\n'; awk -v n="$entries" 'BEGIN { for (i = 0; i < n; ++i) printf "p\r\n" }'; } > "$dir/in"
    size=$(stat -c %s "$dir/vorla.ref")

    run_query "$dir"  # warms the page cache, gives the output size
    out_bytes=$(stat -c %s "$dir/out")
    blocks=$(( (out_bytes + 127) / 128 ))

    : > "$dir/q"; : > "$dir/d"
    for ((run = 0; run < runs; ++run)); do
        # Alternate which goes first, so neither always meets a cache the other warmed.
        if (( run % 2 == 0 )); then
            run_query "$dir"; run_limit "$dir" "$blocks"
        else
            run_limit "$dir" "$blocks"; run_query "$dir"
        fi
        echo "$q_wall $q_user $q_sys $q_rss $q_syscr $q_syscw" >> "$dir/q"
        echo "$d_wall $d_user $d_sys $d_rss $d_syscr $d_syscw" >> "$dir/d"
    done
    col() { awk -v c="$2" '{ print $c }' "$1"; }
    qw=$(col "$dir/q" 1 | median); qu=$(col "$dir/q" 2 | median); qs=$(col "$dir/q" 3 | median)
    dw=$(col "$dir/d" 1 | median); du=$(col "$dir/d" 2 | median); ds=$(col "$dir/d" 3 | median)
    qrss=$(col "$dir/q" 4 | max); drss=$(col "$dir/d" 4 | max)
    qcr=$(col "$dir/q" 5 | max); qcw=$(col "$dir/q" 6 | max)
    dcr=$(col "$dir/d" 5 | max); dcw=$(col "$dir/d" 6 | max)

    count_reference_reads "$dir"
    expected=$(( (size + 127) / 128 + 1 ))
    per_pass=$(awk -v r="$ref_reads" -v o="$ref_opens" 'BEGIN { printf (o ? "%.1f" : "-"), (o ? r / o : 0) }')

    if [[ $entries == 0 ]]; then
        baseline_wall=$qw
        printf 'fixed cost (empty reference): wall %.2f ms, peak %d KiB, %d reads, %d writes\n' \
            "$(awk -v w="$qw" 'BEGIN { print w * 1000 }')" "$qrss" "$qcr" "$qcw"
        rm -rf "$dir"
        continue
    fi
    rows+=("$(awk -v n="$entries" -v size="$size" -v ob="$out_bytes" -v qw="$qw" -v qu="$qu" -v qs="$qs" \
        -v dw="$dw" -v du="$du" -v ds="$ds" -v qrss="$qrss" -v drss="$drss" -v qcr="$qcr" -v qcw="$qcw" \
        -v dcr="$dcr" -v dcw="$dcw" -v pp="$per_pass" -v opens="$ref_opens" -v expected="$expected" -v base="$baseline_wall" \
        'BEGIN {
            printf "| %d | %.1f | %.1f | %.3f / %.3f / %.3f | %.3f / %.3f / %.3f | %.2f | %d / %d | %d / %d | %.0f / %.0f | %s x %d (%d) | %d / %d | %.0f / %.0f |\n",
                n, size / 1e6, ob / 1e6, qw, qu, qs, dw, du, ds, qw / dw, qcr, qcw, dcr, dcw, qw / (qcr + qcw) * 1e9, dw / (dcr + dcw) * 1e9, pp, opens, expected,
                qrss, drss, qw / n * 1e9, (qw - base) / n * 1e9
        }')")
    rm -f "$dir/out" "$dir/dd.out" "$dir/err"
done

echo
echo "| entries | file MB | output MB | query wall / user / sys s | dd limit wall / user / sys s | wall ratio | query reads / writes | dd reads / writes | ns per call query / dd | reference reads per pass x passes (expected) | peak KiB query / dd | ns per entry (raw / less fixed cost) |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
printf '%s\n' "${rows[@]}"
