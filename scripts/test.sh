#!/usr/bin/env bash
# Sets up, builds under AddressSanitizer and UndefinedBehaviorSanitizer, and runs the whole suite.
set -euo pipefail
cd "$(dirname "$0")/.."
# A header before each stage, so a log shows where a failure happened and how long each took.
stage() { printf '\n=== %s (%s) ===\n' "$1" "$(date -u +%H:%M:%S)"; }
stage "Debian packages"
scripts/setup-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
stage "SDL2_mixer with the game's decoders"
# SDL2_mixer with only the decoders the game needs; the system's one if that cannot be built.
mixer=$(scripts/desktop-mixer.sh | tail -1) ||
  { echo "warning: building SDL2_mixer failed; using the system's" >&2; mixer=; }
stage "Configure and build under the sanitizers"
cmake --preset asan -DQM_SDL2_MIXER_PREFIX="$mixer" >/dev/null
cmake --build --preset asan -j "$jobs"
stage "The browser build"
# The browser build, and headless Chromium with the web test's one npm package; ctest's Web.*
# test plays it.
scripts/setup-deps.sh chromium
command -v npm >/dev/null || scripts/setup-deps.sh npm
scripts/web.sh --build
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
stage "The test suite"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset asan -j "$jobs" "$@"
stage "The fuzzers"
# A short smoke run of every fuzzer; tests/fuzz/run.sh SECONDS runs them for longer.
tests/fuzz/run.sh "${QM_FUZZ_SECONDS:-20}"
