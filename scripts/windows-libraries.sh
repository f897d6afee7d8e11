#!/usr/bin/env bash
# The libraries vorla2-table needs, which have no mingw package in Debian (zlib has one,
# libz-mingw-w64-dev): libcsv, expat, libzip and libxlsxwriter, built from Debian's own source
# packages (apt-get source into BUILD_DIR/sources; a deb-src entry is added beside Debian's
# deb822 sources when there is none) with the Windows toolchain, as static libraries
# installed under PREFIX.
# Usage: scripts/windows-libraries.sh BUILD_DIR PREFIX
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(mkdir -p "$1" && cd "$1" && pwd)
prefix=$(mkdir -p "$2" && cd "$2" && pwd)
[[ -f "$prefix/lib/libxlsxwriter.a" && -f "$prefix/lib/libzip.a" && -f "$prefix/lib/libexpat.a" && -f "$prefix/lib/libcsv.a" ]] && exit 0
toolchain="$top/cmake/mingw-w64-x86_64.cmake"
cc=x86_64-w64-mingw32-gcc-posix
sysroot=/usr/x86_64-w64-mingw32

# apt-get source needs deb-src entries: the same mirrors as the deb ones.
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    sudo=()
    [[ $(id -u) -ne 0 ]] && sudo=(sudo)
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        "${sudo[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    "${sudo[@]}" apt-get update -qq
fi

mkdir -p "$build/sources" "$prefix/lib" "$prefix/include"
cd "$build/sources"
for package in libcsv expat libzip libxlsxwriter; do
    ls -d "$package"-*/ >/dev/null 2>&1 || apt-get source -q "$package" >/dev/null 2>&1 ||
        { echo "apt-get source $package failed: is there a deb-src entry?" >&2; exit 1; }
done
source_of() { ls -d "$build/sources/$1"-*/ | head -1; }

# Each CMake project: configured for Windows, static, installed under PREFIX.
cmake_build() {
    local name=$1 source=$2
    shift 2
    cmake -S "$source" -B "$build/$name" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF \
        -DZLIB_INCLUDE_DIR="$sysroot/include" -DZLIB_LIBRARY="$sysroot/lib/libz.a" "$@" >/dev/null
    cmake --build "$build/$name" >/dev/null
    cmake --install "$build/$name" >/dev/null
}

# libcsv is one C file.
csv=$(source_of libcsv)
$cc -O2 -c "$csv/libcsv.c" -I"$csv" -o "$build/libcsv.o"
x86_64-w64-mingw32-ar rcs "$prefix/lib/libcsv.a" "$build/libcsv.o"
cp "$csv/csv.h" "$prefix/include/"

cmake_build expat "$(source_of expat)expat" -DEXPAT_SHARED_LIBS=OFF -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_BUILD_PKGCONFIG=ON -DEXPAT_DTD=OFF
cmake_build libzip "$(source_of libzip)" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_GNUTLS=OFF \
    -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
cmake_build libxlsxwriter "$(source_of libxlsxwriter)" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF
