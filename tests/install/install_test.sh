#!/usr/bin/env bash
# Installs the game from a build folder as a package manager would, and plays from the installed
# files only: `cmake --install` into a scratch root, then the .deb that CPack makes, unpacked with
# dpkg -x. Checks the layout, the desktop entry and the metainfo, lintian's verdict on the .deb,
# and that the installed binary finds its own assets and plays a level headless.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Installed files only: no assets from the environment or the source tree.
unset QUILLMAZE_ASSETS
export ASAN_OPTIONS=${ASAN_OPTIONS:-}:detect_leaks=0

fail() { echo "FAILED: $*"; exit 1; }

cat > "$scratch/level1.script" <<'SCRIPT'
expect shown Level1
expect text TopBar/LevelLabel "No.1"
SCRIPT

check_tree() {  # ROOT: a tree with usr/ in it
  local root=$1 usr=$1/usr app=net.quillmaze.Quillmaze bin
  bin=""
  for b in "$usr/bin/quillmaze" "$usr/games/quillmaze"; do [ -e "$b" ] && bin=$b; done
  [ -n "$bin" ] || fail "$root: no binary in bin/ or games/"
  for f in share/quillmaze/scenes/game_scene.json share/applications/$app.desktop \
           share/metainfo/$app.metainfo.xml share/icons/hicolor/48x48/apps/$app.png \
           share/icons/hicolor/512x512/apps/$app.png share/icons/hicolor/scalable/apps/$app.svg \
           share/man/man6/quillmaze.6.gz share/doc/quillmaze/copyright; do
    [ -e "$usr/$f" ] || fail "$root: $f is not installed"
  done
  file "$bin" | grep -q ", stripped" || fail "$root: the binary is not stripped"
  desktop-file-validate "$usr/share/applications/$app.desktop" || fail "desktop entry"
  appstreamcli validate --no-net "$usr/share/metainfo/$app.metainfo.xml" || fail "metainfo"
  zcat "$usr/share/man/man6/quillmaze.6.gz" > "$scratch/man"
  for part in "Headless runner" '^\.SH KEYS' '^\.SH FILES' '^\.SH ENVIRONMENT' 'right mouse button' \
              'F11' 'progress\.save\.bak' 'progress\.save\.lock' 'QUILLMAZE_ASSETS' 'XDG_DATA_HOME'; do
    grep -q "$part" "$scratch/man" || fail "the man page lacks $part"
  done

  "$bin" --version | grep -qx "quillmaze [0-9.]*" || fail "$root: --version"
  # Run from elsewhere, so nothing is found relative to the working folder.
  (cd "$scratch" && "$bin" --headless --scene "$usr/share/quillmaze/scenes/game_scene.json" \
     --prefs "$scratch/$(basename "$root").save" --script "$scratch/level1.script") ||
    fail "$root: the installed game does not play level 1"
  echo "ok: $root"
}

DESTDIR="$scratch/install" cmake --install "$build" --prefix /usr >/dev/null
check_tree "$scratch/install"
grep -qx "Exec=/usr/bin/quillmaze" "$scratch/install/usr/share/applications/net.quillmaze.Quillmaze.desktop" ||
  fail "the desktop entry does not start the binary installed under /usr"
# Another prefix, given only at install time: the menu entry starts the binary installed there.
cmake --install "$build" --prefix "$scratch/opt" >/dev/null
grep -qx "Exec=$scratch/opt/bin/quillmaze" "$scratch/opt/share/applications/net.quillmaze.Quillmaze.desktop" ||
  fail "the desktop entry of an install under $scratch/opt does not start its binary"

(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null) || fail "cpack"
deb=$(ls "$scratch"/package/quillmaze_*.deb)
dpkg-deb --field "$deb" Depends | tee "$scratch/depends"
grep -q "libsdl2-2.0-0" "$scratch/depends" || fail "the .deb does not depend on SDL2's runtime package"
grep -q "libbox2d" "$scratch/depends" || fail "the .deb does not depend on Box2D's runtime package"
# CPack starts each line of the long description with the one space Debian wants; a second one
# would make the lines verbatim text.
dpkg-deb --field "$deb" Description | tail -n +2 > "$scratch/description"
[ -s "$scratch/description" ] || fail "the .deb has no long description"
! grep -q "^  " "$scratch/description" || fail "the long description has lines indented twice"
dpkg -x "$deb" "$scratch/deb"
grep -qx "Exec=/usr/bin/quillmaze" "$scratch/deb/usr/share/applications/net.quillmaze.Quillmaze.desktop" ||
  fail "the .deb's desktop entry does not start its binary"
check_tree "$scratch/deb"

if command -v lintian >/dev/null; then
  # A build configured for Debian (scripts/package.sh) puts the binary in games/, as Debian's
  # policy wants of a package in section games; a plain build keeps bin/.
  suppress=()
  [ -e "$scratch/deb/usr/bin/quillmaze" ] && suppress=(--suppress-tags package-section-games-but-contains-no-game)
  lintian --fail-on error "${suppress[@]}" "$deb" || fail "lintian reports errors"
fi
echo "1 passed, 0 failed"
