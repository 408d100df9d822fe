#!/usr/bin/env bash
# Remakes the program's PNG icons in data/icons/ from its SVG, at the sizes
# the desktop installs (48x48 and 128x128). Needs rsvg-convert (Debian
# package librsvg2-bin); the build itself uses the committed PNGs.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
icons="$here/data/icons"
svg="$icons/org.halvix.Halvix.svg"
for size in 48 128; do
  mkdir -p "$icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" "$svg" -o "$icons/${size}x${size}/org.halvix.Halvix.png"
done
echo "made the 48x48 and 128x128 icons in $icons"
