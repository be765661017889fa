#!/usr/bin/env bash
# Sets up, builds and starts the game. Arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset release -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF >/dev/null
cmake --build --preset release -j "$jobs" --target quillmaze
exec build/release/app/quillmaze "$@"
