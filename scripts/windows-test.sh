#!/usr/bin/env bash
# Installs what is missing, cross-builds vorla2 and its tests for Windows and runs them under
# Wine: the core's unit tests, the driver against the Linux build byte for byte, the sharing
# modes, and the window on a virtual display. Usage: scripts/windows-test.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
scripts/setup.sh windows

jobs=$(nproc)

# The Linux driver, whose outputs the Windows one must match.
cmake --preset driver >/dev/null
cmake --build --preset driver -j "$jobs"

tests/windows/build-googletest.sh "$top/build-win-cross/googletest" "$top/build-win-cross/gtest-prefix"
cmake --preset windows-cross >/dev/null
cmake --build --preset windows-cross -j "$jobs"

# A Wine of our own: a fresh prefix, no debug chatter, no crash dialog (under a display it
# would wait for a click for ever), and a server that stays up between the test programs
# (otherwise each one waits about 2.5 s for it to start).
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/vorla2-wine.XXXXXX)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
wineserver -p  # first: once a server runs, -p no longer applies to it
wineboot -i >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1

# A test that fails is run once more: right after heavy builds, Wine has been seen to fail a
# program's start with no output at all; a real fault fails both times.
ctest --preset windows-cross -j "$jobs" --repeat until-pass:2
