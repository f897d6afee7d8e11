#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: once in a plain build and once under
# AddressSanitizer and UndefinedBehaviorSanitizer (the web page built first and tested in the
# plain build); then the fuzz targets briefly, and the
# Windows build under Wine, and the Debian package. The builds are the presets of
# CMakePresets.json. Every suite runs, whatever the one before gave; the last lines sum them up
# (tests, failures, time), the very last as "N passed, N failed" over all suites, and the exit
# status is non-zero when anything failed.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
scripts/setup.sh build test

# Each suite is a workflow preset: configure, build, test. As many jobs as processors, unless
# the caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

summary=()
all_passed=0 all_failed=0
# suite NAME COMMAND...: runs it with its output shown and kept, and notes its counts and time.
suite() {
    local name=$1 status=0 start=$SECONDS
    shift
    "$@" 2>&1 | tee "$logs/$name.log" || status=$?
    local seconds=$((SECONDS - start)) passed failed line
    # ctest's closing count, when the suite got as far as its tests.
    line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$logs/$name.log" | tail -n 1 || true)
    if [[ -n $line ]]; then
        local total
        total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$line")
        failed=$(sed -E 's/.* ([0-9]+) tests? failed.*/\1/' <<<"$line")
        passed=$((total - failed))
        # A failure after the tests (or a build step) counts as one more.
        ((status != 0 && failed == 0)) && failed=1
    else
        # No tests of its own counted (a build that failed, or a script that checks as one).
        passed=$((status == 0 ? 1 : 0))
        failed=$((status == 0 ? 0 : 1))
    fi
    all_passed=$((all_passed + passed))
    all_failed=$((all_failed + failed))
    summary+=("$(printf '%-10s %-6s %5d passed, %3d failed  %4d min %02d s' "$name" \
        "$( ((status == 0)) && echo ok || echo FAILED)" "$passed" "$failed" $((seconds / 60)) $((seconds % 60)))")
}

# The web page first, so that the plain suite runs its tests in Chromium.
suite web bash scripts/web-build.sh
suite default cmake --workflow --preset default
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    suite sanitize cmake --workflow --preset sanitize
# The fuzz targets, each for a short fixed time over its seed corpus.
suite fuzz cmake --workflow --preset fuzz
suite windows bash scripts/windows-test.sh
# The Debian package: built for release, linted, installed, started from its launcher, removed.
suite package bash tests/package/package-test.sh

echo
echo "Summary of every suite (the package's checks count as one):"
printf '  %s\n' "${summary[@]}"
echo "$all_passed passed, $all_failed failed"
((all_failed == 0))
