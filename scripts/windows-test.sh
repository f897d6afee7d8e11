#!/usr/bin/env bash
# Installs what is missing, cross-builds vorla2 and its tests for Windows and runs them under
# Wine: the core's unit tests, the driver and the checker against the Linux build byte for
# byte, the sharing modes, the window on a virtual display, the console's code pages, and the
# installer and the zip as a user meets them. Usage: scripts/windows-test.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
scripts/setup.sh windows

# The workflow presets: configure, build (and test). As many jobs as processors, unless the
# caller says otherwise.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$(nproc)}

# The Linux driver and checker, whose outputs the Windows ones must match.
cmake --workflow --preset driver >/dev/null

# The programs and the packages, as the README's build command makes them.
scripts/windows-build.sh >/dev/null

tests/windows/build-googletest.sh "$top/build-win-cross/googletest" "$top/build-win-cross/gtest-prefix"

# A Wine of our own (tests/support/wine-session.sh): a fresh prefix, shared by the test
# programs; the tests that need a display start their own.
unset DISPLAY WAYLAND_DISPLAY
source tests/support/wine-session.sh
trap end_session EXIT
start_wine_prefix "$(mktemp -d /tmp/vorla2-wine.XXXXXX)"

# The test preset runs a test that fails once more: right after heavy builds, Wine has been
# seen to fail a program's start with no output at all; a real fault fails both times.
cmake --workflow --preset windows-cross
