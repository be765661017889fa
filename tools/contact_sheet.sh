#!/usr/bin/env bash
# Renders the home screen, the level-select menu, the settings panel and every authored level
# offscreen, and lays them out as one contact sheet (docs/contact-sheet.png by default).
# Needs a build with the SDL backend (tools/render_scene) and ImageMagick's convert.
# Usage: tools/contact_sheet.sh [BUILD_DIR] [OUT.png]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
out=${2:-docs/contact-sheet.png}
render="$build/tools/render_scene"
[ -x "$render" ] || { echo "error: $render is missing; build the project with SDL first" >&2; exit 2; }
command -v convert >/dev/null || { echo "error: ImageMagick's convert is missing (apt-get install imagemagick)" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
size=150x267

shot() {  # NAME SCENE [render_scene options...]
  local name=$1 scene=$2
  shift 2
  # Two and a half seconds of play: the banner has loaded by then, as a player sees it.
  "$render" "$scene" "$work/$name.png" --size "$size" --frames 150 "$@" >/dev/null 2>&1
  convert "$work/$name.png" -gravity south -background white -splice 0x28 \
    -font /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf -pointsize 13 \
    -annotate +0+4 "$name" "$work/$name.png"
}

printf 'tap DailyGiftPanel/Card/Later\n' > "$work/home.script"
printf 'tap DailyGiftPanel/Card/Later\ntap Home/Play\n' > "$work/select.script"
printf 'tap DailyGiftPanel/Card/Later\ntap Home/Settings\n' > "$work/settings.script"
shot "Home" assets/scenes/home.json --script "$work/home.script"
shot "Level select" assets/scenes/home.json --script "$work/select.script"
shot "Settings" assets/scenes/home.json --script "$work/settings.script"

tiles=("$work/Home.png" "$work/Level select.png" "$work/Settings.png")
for file in $(printf '%s\n' assets/scenes/levels/level*.json | sort -V); do
  n=$((10#$(basename "$file" .json | tr -dc 0-9)))
  shot "Level $n" assets/scenes/game_scene.json --level "$n"
  tiles+=("$work/Level $n.png")
done

# Rows of eight, stacked.
rows=()
for ((i = 0; i < ${#tiles[@]}; i += 8)); do
  convert "${tiles[@]:i:8}" -bordercolor '#d0d4dc' -border 4 +append "$work/row$i.png"
  rows+=("$work/row$i.png")
done
mkdir -p "$(dirname "$out")"
convert "${rows[@]}" -background '#d0d4dc' -gravity west -append -strip "$out"
echo "$out"
