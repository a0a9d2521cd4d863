#!/usr/bin/env bash
# Renders the SVG artwork of this folder into the PNG files the program ships: the page images
# under web/public and the program, tray and bundle icons here. Needs rsvg-convert (librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")"
pub=../web/public
mkdir -p "$pub"
rsvg-convert -w 256 -h 256 vindle-icon.svg -o "$pub/vindle-icon.png"
rsvg-convert -w 512 -h 512 vindle-cuerpo.svg -o "$pub/vindle-cuerpo.png"
rsvg-convert -w 728 -h 96 maker-logo-light.svg -o "$pub/maker-logo-light.png"
rsvg-convert -w 728 -h 96 maker-logo-dark.svg -o "$pub/maker-logo-dark.png"
for s in 16 32 48 64 128 256 512; do
  rsvg-convert -w "$s" -h "$s" vindle-icon.svg -o "icon-$s.png"
done
rsvg-convert -w 22 -h 22 vindle-icon.svg -o tray.png
