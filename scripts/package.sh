#!/usr/bin/env bash
# Builds the release and makes the Debian package, checked by lintian:
#   scripts/package.sh            -> build/package/quillmaze_VERSION_ARCH.deb
# Install it with: sudo apt install ./build/package/quillmaze_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# Debian's hardening, as its own packages are built: fortified calls, a strong stack protector,
# a read-only relocation table bound at start (bindnow), position-independent code.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS="$cflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  -DQM_BINDIR=games -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
cmake --build build/package -j "$jobs"
(cd build/package && cpack -G DEB)
deb=$(ls build/package/quillmaze_*.deb)
lintian --fail-on error "$deb"
echo "$deb"
