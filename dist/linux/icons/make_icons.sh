#!/usr/bin/env bash
# Renders the hicolor PNG icons (and the 192 the web manifest asks for) from quillmaze.svg again (needs rsvg-convert, librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 192 256 512; do
  rsvg-convert -w "$size" -h "$size" quillmaze.svg -o "quillmaze-$size.png"
done
