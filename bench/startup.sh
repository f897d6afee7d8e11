#!/bin/bash
# Start-up benchmark: milliseconds from exec to the first window mapped, and peak memory until
# then, for vorla2 and for the smallest Qt Widgets program with one empty window, under a
# private Xvfb, interleaved, medians of RUNS runs. A second yardstick, the same window with one
# labelled push button, shows what Form1's button costs the toolkit (its font database).
#
#   bench/startup.sh [BUILD_DIR]
#
# Environment: RUNS (default 21).
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
program=$build/src/shell/vorla2
minimal=$build/bench/vorla2-minimal-qt
watch=$build/bench/vorla2-mapwatch
runs=${RUNS:-21}
for tool in "$program" "$minimal" "$watch"; do
    [[ -x $tool ]] || { echo "missing $tool: build vorla2, vorla2-minimal-qt and vorla2-mapwatch" >&2; exit 2; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is needed" >&2; exit 2; }

work=$(mktemp -d)
xvfb_pid=
cleanup() { [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

# Xvfb writes its display number and a line end to the descriptor once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$work/display" 2> "$work/xvfb.log" &
xvfb_pid=$!
for ((i = 0; i < 200; ++i)); do
    [[ $(wc -l < "$work/display") -ge 1 ]] && break
    kill -0 "$xvfb_pid" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 2; }
    sleep 0.05
done
[[ $(wc -l < "$work/display") -ge 1 ]] || { echo "Xvfb did not start" >&2; exit 2; }
export DISPLAY=:$(head -n 1 "$work/display")
export QT_QPA_PLATFORM=xcb
mkdir -m 700 "$work/runtime"
export XDG_RUNTIME_DIR=$work/runtime

# vorla2 reads nothing at start-up, but it runs where its reference would be.
cp "$(dirname "$0")/../data/vorla.ref" "$work/" 2>/dev/null || true

programs=("$program" "$minimal" "$minimal --button")
names=("vorla2" "minimal Qt Widgets window" "minimal window with one push button")
# One discarded round warms the page cache.
for command in "${programs[@]}"; do "$watch" -C "$work" -- $command > /dev/null; done
for i in "${!programs[@]}"; do : > "$work/r$i"; done
for ((run = 0; run < runs; ++run)); do
    # Rotate the order, so that none always runs first.
    for ((k = 0; k < ${#programs[@]}; ++k)); do
        i=$(( (run + k) % ${#programs[@]} ))
        "$watch" -C "$work" -- ${programs[i]} >> "$work/r$i"
    done
done

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
for i in "${!programs[@]}"; do
    time_ms[i]=$(awk '{ print $1 * 1000 }' "$work/r$i" | median)
    peak[i]=$(awk '{ print $2 }' "$work/r$i" | median)
done
echo "| program | exec to window mapped, ms (median of $runs) | peak memory, KiB (median) | vorla2 / this, time | vorla2 / this, memory |"
echo "|---|---:|---:|---:|---:|"
for i in "${!programs[@]}"; do
    awk -v name="${names[i]}" -v t="${time_ms[i]}" -v m="${peak[i]}" -v t0="${time_ms[0]}" -v m0="${peak[0]}" \
        'BEGIN { printf "| %s | %.1f | %d | %.2f | %.2f |\n", name, t, m, t0 / t, m0 / m }'
done
