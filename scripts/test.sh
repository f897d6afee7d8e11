#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in a plain build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer (the web page built first and tested in the
# plain build); then the fuzz targets briefly, and the
# Windows build under Wine, and the Debian package. The builds are the presets of
# CMakePresets.json.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
scripts/setup.sh build test

jobs=$(nproc)
run_suite() {
    local preset=$1
    cmake --preset "$preset" >/dev/null
    cmake --build --preset "$preset" -j "$jobs"
    ctest --preset "$preset" -j "$jobs"
}

# The web page first, so that the plain suite runs its tests in Chromium.
bash scripts/web-build.sh
run_suite default
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run_suite sanitize

# The fuzz targets, each for a short fixed time over its seed corpus.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j 3

bash scripts/windows-test.sh

# The Debian package: built for release, linted, installed, started from its launcher, removed.
bash tests/package/package-test.sh
