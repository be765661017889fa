#!/usr/bin/env bash
# Renders the AppStream screenshots from the game again: make_screenshots.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../../.." && pwd)
render=${1:-$root/build/release}/tools/render_scene
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
printf 'tap DailyGiftPanel/Card/Later\n' > "$scratch/home.script"
printf 'tap DailyGiftPanel/Card/Later\ntap Home/Play\n' > "$scratch/levels.script"
"$render" "$root/assets/scenes/home.json" "$here/home.png" --script "$scratch/home.script"
"$render" "$root/assets/scenes/home.json" "$here/levels.png" --script "$scratch/levels.script"
"$render" "$root/assets/scenes/game_scene.json" "$here/level.png" --level 6
