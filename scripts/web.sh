#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (fonts cut to what the game shows, the page,
# its service worker and compressed copies) and serves it on http://127.0.0.1:8080/
#   scripts/web.sh            build and serve
#   scripts/web.sh --build    build only
# The libraries are built once by scripts/web-deps.sh and kept in its cache.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(scripts/web-deps.sh | tail -1)
export NODE_PATH=/usr/share/nodejs  # emcc's optimiser needs Debian's acorn
mkdir -p build
# CMake keeps the packages it found in its cache: a build made with other libraries (the deps
# script changed) is configured afresh, or it would go on linking the old ones.
if [ -f build/web/CMakeCache.txt ] && ! grep -qF "SDL2_DIR:PATH=$prefix/" build/web/CMakeCache.txt; then
  rm build/web/CMakeCache.txt
fi
jobs=$(nproc 2>/dev/null || echo 2)
emcmake cmake -S . -B build/web -DCMAKE_BUILD_TYPE=Release -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_FIND_ROOT_PATH="$prefix" -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >build/web-configure.log 2>&1 ||
  { tail -30 build/web-configure.log; exit 1; }
cmake --build build/web -j "$jobs" --target quillmaze_page
ls -l build/web/index.html build/web/quillmaze.js build/web/quillmaze.wasm build/web/quillmaze.data
if [ "${1:-}" != "--build" ]; then
  echo "Serving the game on http://127.0.0.1:8080/ (Ctrl+C stops)"
  exec python3 tools/web/serve.py build/web 8080
fi
