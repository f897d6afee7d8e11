#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in a plain build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzz targets briefly, and the
# Windows build under Wine, and the Debian package. The builds are the presets of
# CMakePresets.json.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
scripts/setup.sh build test

# Each suite is a workflow preset: configure, build, test. As many jobs as processors, unless
# the caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

cmake --workflow --preset default
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    cmake --workflow --preset sanitize

# The fuzz targets, each for a short fixed time over its seed corpus.
cmake --workflow --preset fuzz

bash scripts/windows-test.sh

# The Debian package: built for release, linted, installed, started from its launcher, removed.
bash tests/package/package-test.sh
