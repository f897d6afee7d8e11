#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in a plain build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzz targets briefly, and the
# Windows build under Wine.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
scripts/setup.sh build test

jobs=$(nproc)
run_suite() {
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

run_suite build
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite build-sanitize -DVORLA2_SANITIZE=ON

# The fuzz targets, each for a short fixed time over its seed corpus.
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DVORLA2_FUZZ=ON -DVORLA2_WINDOW=OFF \
    -DVORLA2_TESTS=OFF >/dev/null
cmake --build build-fuzz -j "$jobs" --target fuzzers
ctest --test-dir build-fuzz/fuzz --output-on-failure -j 3

bash scripts/windows-test.sh
