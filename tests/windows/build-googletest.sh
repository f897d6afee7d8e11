#!/usr/bin/env bash
# GoogleTest has no mingw package: builds Debian's sources (/usr/src/googletest) with the
# Windows toolchain and installs them under PREFIX, for find_package(GTest).
# Usage: tests/windows/build-googletest.sh BUILD_DIR PREFIX
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$1
prefix=$2
[[ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ]] && exit 0
cmake -S /usr/src/googletest -B "$build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DBUILD_GMOCK=OFF -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null
cmake --install "$build" >/dev/null
