#!/usr/bin/env bash
# Sets up, builds the game and its tools (tools/render_scene and the others the README names), and
# starts the game. Arguments go to the game (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
# SDL2_mixer with only the decoders the game needs; the system's one if that cannot be built.
mixer=$(scripts/desktop-mixer.sh | tail -1) ||
  { echo "warning: building SDL2_mixer failed; using the system's" >&2; mixer=; }
cmake --preset release -DQM_BUILD_TESTS=OFF -DQM_BUILD_BENCH=OFF -DQM_SDL2_MIXER_PREFIX="$mixer" >/dev/null
cmake --build --preset release -j "$jobs"
exec build/release/app/quillmaze "$@"
