#!/usr/bin/env bash
# Builds vorla2 for Windows with mingw-w64: installs what is missing, cross-builds vorla2.exe
# and vorla2-verifier.exe into build-win-cross/, then makes the installer and the zip there
# (CPack: NSIS and ZIP). Usage: scripts/windows-build.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
build=build-win-cross  # the windows preset's

for tool in x86_64-w64-mingw32-g++-posix cmake ninja makensis rsvg-convert icotool; do
    command -v "$tool" >/dev/null || { scripts/setup.sh windows; break; }
done

# The programs alone: their tests need GoogleTest built for Windows first (scripts/windows-test.sh).
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# vorla2-table's libraries, from Debian's sources (the preset looks for them there).
scripts/windows-libraries.sh "$build/libraries" "$build/libraries/prefix" >&2
cmake --workflow --preset windows
cpack --config "$build/CPackConfig.cmake" -B "$build" >/dev/null
package=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
printf '%s\n' "$build/src/shell/vorla2.exe" "$build/src/verifier/vorla2-verifier.exe" "$build/src/table/vorla2-table.exe" \
    "$build/$package.exe" "$build/$package.zip"
