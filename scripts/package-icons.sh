#!/usr/bin/env bash
# Draws the program's icon from packaging/orvane.svg into the pictures that cannot be SVG:
# packaging/orvane.png (the window's icon, built into the program) and packaging/orvane.ico (the
# Windows program's icon). Run it after changing the SVG and commit all three.
source "$(dirname "${BASH_SOURCE[0]}")/strict.sh"
cd "$(dirname "$0")/.."
scripts/install-deps.sh --package

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for size in 16 24 32 48 64 256; do
  rsvg-convert -w "$size" -h "$size" packaging/orvane.svg -o "$scratch/$size.png"
done
cp "$scratch/256.png" packaging/orvane.png
# The large size is kept as PNG inside the icon file, as Windows expects.
icotool -c -o packaging/orvane.ico "$scratch"/{16,24,32,48,64}.png -r "$scratch/256.png"
echo "Drew packaging/orvane.png and packaging/orvane.ico"
