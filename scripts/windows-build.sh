#!/usr/bin/env bash
# Builds vorla2.exe, the Windows program, with mingw-w64: installs what is missing, then
# cross-builds into build-win-cross/. Usage: scripts/windows-build.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
build=${VORLA2_WINDOWS_BUILD:-build-win-cross}

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || ! command -v cmake >/dev/null \
    || ! command -v ninja >/dev/null; then
    scripts/setup.sh windows
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DVORLA2_WINDOW=OFF -DVORLA2_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target vorla2
echo "$build/src/win32/vorla2.exe"
