#!/usr/bin/env bash
# Renders the application icon from the brand symbol (assets/brand/symbol-terracotta.svg, the
# symbol the interface draws) into the icon-theme tree under host/data/icons/hicolor: a PNG at
# each standard size and the SVG itself. The host compiles the PNGs in for its window; a desktop
# entry installs the tree as it is. The results are committed: run this again only when the
# symbol changes.
#   bash tools/make-icons.sh
# Needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source_svg="$root/assets/brand/symbol-terracotta.svg"
theme="$root/host/data/icons/hicolor"
name="com.kestrelon.ielts"
sizes=(16 24 32 48 64 128 256)

command -v rsvg-convert >/dev/null || { echo "make-icons: rsvg-convert is missing (Debian package librsvg2-bin)" >&2; exit 2; }

for size in "${sizes[@]}"; do
  folder="$theme/${size}x${size}/apps"
  mkdir -p "$folder"
  rsvg-convert --width "$size" --height "$size" --format png --output "$folder/$name.png" "$source_svg"
done
mkdir -p "$theme/scalable/apps"
cp "$source_svg" "$theme/scalable/apps/$name.svg"
echo "make-icons: ${#sizes[@]} sizes and the SVG in ${theme#"$root"/}"
