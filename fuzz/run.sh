#!/bin/sh
# Runs fuzz targets for a fixed time each over their seed corpus.
#   fuzz/run.sh SECONDS BINARY_DIR [TARGET...]     (targets: reference console integer verifier table)
# Every file of fuzz/regressions/<target>/ is replayed first; then the target runs for
# SECONDS over a working copy of fuzz/corpus/<target>/ kept in BINARY_DIR/work/<target>,
# so what it finds never lands in the source tree. Crash files go to BINARY_DIR/artifacts/.
# Exits non-zero at the first target that fails.
set -eu

if [ $# -lt 2 ]; then
    echo "usage: $0 SECONDS BINARY_DIR [TARGET...]" >&2
    exit 2
fi
seconds=$1
bin=$2
shift 2
[ $# -gt 0 ] || set -- reference console integer verifier table
here=$(cd "$(dirname "$0")" && pwd)

for target in "$@"; do
    fuzzer="$bin/${target}_fuzz"
    work="$bin/work/$target"
    artifacts="$bin/artifacts/$target/"
    mkdir -p "$work" "$artifacts"

    if [ -d "$here/regressions/$target" ] && [ -n "$(ls -A "$here/regressions/$target")" ]; then
        echo "== $target: replaying regressions"
        "$fuzzer" -runs=0 "$here/regressions/$target"/*
    fi

    # The checker reads long blank stretches apart (from 64 KiB on): its inputs may be larger,
    # and its regressions, which hold such stretches, seed the run too (new inputs go to $work).
    max_len=4096
    more_seeds=
    if [ "$target" = verifier ]; then
        max_len=262144
        more_seeds="$here/regressions/$target"
    fi

    echo "== $target: fuzzing for $seconds s"
    # -timeout: no single input may take seconds; -rss_limit_mb: nor grow without bound.
    "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$artifacts" "$work" "$here/corpus/$target" ${more_seeds:+"$more_seeds"}
done
