#!/usr/bin/env bash
# Builds vorla2.exe, the Windows program, with mingw-w64: installs what is missing, then
# cross-builds into build-win-cross/. Usage: scripts/windows-build.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || ! command -v cmake >/dev/null \
    || ! command -v ninja >/dev/null; then
    scripts/setup.sh windows
fi

# The program alone: its tests need GoogleTest built for Windows first (scripts/windows-test.sh).
cmake --preset windows-cross -DVORLA2_TESTS=OFF >/dev/null
cmake --build --preset windows-cross -j "$(nproc)" --target vorla2
echo "build-win-cross/src/shell/vorla2.exe"
