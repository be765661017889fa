#!/usr/bin/env bash
# Builds SDL2_mixer from Debian's source with only the decoders the game's sounds need (WAV, and
# Ogg Vorbis through the decoder SDL2_mixer carries), as a static library. Debian's own library
# links every decoder it knows (MIDI synthesis, tracker modules, Opus, FLAC, MP3), and mapping
# those libraries costs each run of the game about 2 MiB. The result is kept in a cache folder
# outside the build, keyed by the version and this script, so a second build reuses it.
#   scripts/desktop-mixer.sh       prints the prefix folder (include/, lib/) on its last line
# QM_DESKTOP_CACHE overrides the cache folder (default: ~/.cache/quillmaze-desktop).
set -euo pipefail
cd "$(dirname "$0")/.."

source_version="libsdl2-mixer=2.6.2+dfsg-2"

key=$( (echo "$source_version"; c++ --version | head -1; cat "$0") | sha256sum | cut -c1-16)
cache=${QM_DESKTOP_CACHE:-$HOME/.cache/quillmaze-desktop}
prefix=$cache/sdl2-mixer-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

scripts/setup-deps.sh dpkg-dev >&2
source scripts/debian-source.sh
debian_source_enable

work=$cache/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work/src"
echo "Building SDL2_mixer with WAV and Ogg Vorbis only (once; kept in $cache)" >&2
src=$(debian_source_fetch "$work/src" "$source_version")
cmake -S "$src" -B "$work/build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DSDL2MIXER_VENDORED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=STB \
  -DSDL2MIXER_WAVE=ON >"$work/configure.log" 2>&1 ||
  { tail -30 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$(nproc 2>/dev/null || echo 2)" >"$work/build.log" 2>&1 ||
  { tail -30 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
