#!/usr/bin/env bash
# The README's package command: installs what is missing, builds vorla2 for release (the
# release preset) with Debian's build flags, hardening included, and makes the Debian package
# with CPack. Prints the package's path on standard output.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
scripts/setup.sh build package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --preset release \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build --preset release >&2
rm -f build-release/vorla2_*.deb
(cd build-release && cpack -G DEB) >&2
ls "$top"/build-release/vorla2_*.deb
