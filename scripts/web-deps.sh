#!/usr/bin/env bash
# Builds the libraries of the browser build with Emscripten, from Debian's own source packages
# (nothing else can be downloaded here): zlib, libpng, FreeType, HarfBuzz, SDL2, SDL2_ttf,
# SDL2_mixer and Box2D, plus the header-only nlohmann-json, spdlog and fmt copied from Debian's
# -dev packages. The result is kept in a cache folder outside the build, keyed by the versions
# below and this script, so a second build reuses it. A build fills a folder of its own and
# renames it into place when it is whole, so builds that run at the same time (CI jobs, several
# checkouts sharing the cache) never mix their files; the first to finish is kept.
#
# A phone downloads all of this before the game's first frame, so the libraries are built for
# size and hold only what the game uses: FreeType reads TrueType and its colour bitmaps (no
# Type 1, CFF, bitmap-font formats, SDF or SVG), HarfBuzz is its tiny configuration (OpenType
# layout for Latin text and emoji sequences), and SDL converts text encodings itself instead of
# linking the C library's iconv with its East Asian tables.
#   scripts/web-deps.sh            prints the prefix folder (include/, lib/) on its last line
# QM_WEB_CACHE overrides the cache folder (default: ~/.cache/quillmaze-web).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

# Exact source versions: Debian's archive keeps these, while its security suite may not keep
# the source of every update.
sources=(
  "zlib=1:1.2.13.dfsg-1"
  "libpng1.6=1.6.39-2+deb12u5"
  "freetype=2.12.1+dfsg-5+deb12u4"
  "harfbuzz=6.0.0+dfsg-3"
  "libsdl2=2.26.5+dfsg-1"
  "libsdl2-ttf=2.20.1+dfsg-2"
  "libsdl2-mixer=2.6.2+dfsg-2"
  "box2d=2.4.1-3"
)

scripts/setup-deps.sh emscripten dpkg-dev nodejs >&2
export NODE_PATH=/usr/share/nodejs  # emcc's optimiser needs Debian's acorn

key=$( (printf '%s\n' "${sources[@]}"; emcc --version | head -1; cat "$0") | sha256sum | cut -c1-16)
cache=${QM_WEB_CACHE:-$HOME/.cache/quillmaze-web}
prefix=$cache/deps-$key
if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

source scripts/debian-source.sh
debian_source_enable

final=$prefix
work=$cache/work-$key-$$
prefix=$cache/building-$key-$$
trap 'rm -rf "$prefix"' EXIT  # a failed build's logs stay in $work
mkdir -p "$work/src" "$prefix/include" "$prefix/lib"
jobs=$(nproc 2>/dev/null || echo 2)

step() { echo "== $* ($(date +%T))" >&2; }

fetch() { debian_source_fetch "$work/src" "$1"; }

size_flags="-Oz -DNDEBUG"

cmake_build() {  # SOURCE_DIR NAME [cmake options...]
  local src=$1 name=$2
  shift 2
  emcmake cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="$size_flags" -DCMAKE_CXX_FLAGS_RELEASE="$size_flags" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 ||
    { tail -30 "$work/$name.configure.log" >&2; exit 1; }
  cmake --build "$work/build-$name" -j "$jobs" >"$work/$name.build.log" 2>&1 ||
    { tail -30 "$work/$name.build.log" >&2; exit 1; }
  cmake --install "$work/build-$name" >/dev/null
}

# The sources first, one after another (apt-get is not made to run beside itself); then three
# chains that need nothing of each other build side by side, since most of the time goes to
# configure checks that run one compiler at a time: the text stack, SDL2 with its mixer, Box2D.
# SDL2_ttf needs the first two.
step sources
src=()
for source in "${sources[@]}"; do src+=("$(fetch "$source")"); done

text_stack() {
  step zlib
  # Debian's zlib source lacks the Windows resources that its CMake build lists; its own
  # configure script needs none.
  (cd "${src[0]}" && CFLAGS="$size_flags" emconfigure ./configure --static --prefix="$prefix" \
     >"$work/zlib.configure.log" 2>&1 &&
     emmake make -j "$jobs" install >"$work/zlib.build.log" 2>&1) ||
    { tail -30 "$work/zlib.configure.log" "$work/zlib.build.log" >&2; exit 1; }

  step libpng
  cmake_build "${src[1]}" libpng -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_ROOT="$prefix" -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include"

  step freetype
  # The modules FreeType links are the ones its module list names. The game's fonts are
  # TrueType with colour bitmaps, drawn anti-aliased; the auto-hinter stays, since FreeType
  # hints a TrueType font without instructions (ours are cut without them) with it.
  cat >"${src[2]}/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Module_Class, autofit_module_class )
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
  cmake_build "${src[2]}" freetype -DFT_REQUIRE_PNG=ON -DFT_REQUIRE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DPNG_LIBRARY="$prefix/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$prefix/include"

  step harfbuzz
  cmake_build "${src[3]}" harfbuzz -DCMAKE_CXX_FLAGS=-DHB_TINY -DHB_HAVE_FREETYPE=ON \
    -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
    -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF \
    -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2"
}

sdl_and_mixer() {
  step SDL2
  cmake_build "${src[4]}" sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_SYSTEM_ICONV=OFF

  step SDL2_mixer
  cmake_build "${src[6]}" sdl2-mixer -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2"
}

box2d() {
  step Box2D
  # The solver runs every frame and is a small part of the download: built for speed.
  cmake_build "${src[7]}" box2d -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
    -DBOX2D_BUILD_DOCS=OFF -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
}

text_stack & text_pid=$!
sdl_and_mixer & sdl_pid=$!
box2d & box2d_pid=$!
failed=0
for pid in $text_pid $sdl_pid $box2d_pid; do wait "$pid" || failed=1; done
[ $failed -eq 0 ] || { echo "building the browser's libraries failed (logs: $work)" >&2; exit 1; }

step SDL2_ttf
cmake_build "${src[5]}" sdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
  -DSDL2_DIR="$prefix/lib/cmake/SDL2" \
  -DFREETYPE_LIBRARY="$prefix/lib/libfreetype.a" -DFREETYPE_INCLUDE_DIRS="$prefix/include/freetype2" \
  -Dharfbuzz_DIR="$prefix/lib/cmake/harfbuzz"

step headers
cp -r /usr/include/nlohmann /usr/include/spdlog /usr/include/fmt "$prefix/include/"

# The packages' files name the folder they were installed into; they are moved to their own.
grep -rlIF "$prefix" "$prefix" | while read -r file; do sed -i "s#$prefix#$final#g" "$file"; done
touch "$prefix/.complete"
rm -rf "$work"
[ -f "$final/.complete" ] || rm -rf "$final"  # an unfinished build of an older version of this script
mv -T "$prefix" "$final" 2>/dev/null || [ -f "$final/.complete" ] ||
  { echo "cannot move the libraries to $final" >&2; exit 1; }
step done
echo "$final"
