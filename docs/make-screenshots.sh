#!/usr/bin/env bash
# Makes the README's pictures from their key scripts with the built station:
#   docs/make-screenshots.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
"$build/ccdstation" --headless --clock=virtual --keys=docs/screenshot.keys \
  --screenshot=docs/screenshot-native.png
"$build/ccdstation" -e --headless --clock=virtual --keys=docs/screenshot-16colour.keys \
  --screenshot=docs/screenshot-16colour.png
# The 320 x 200 screen doubled, so that it reads at a glance.
if command -v convert >/dev/null; then
  convert docs/screenshot-native.png -filter point -resize 200% docs/screenshot.png
else
  cp docs/screenshot-native.png docs/screenshot.png
fi
rm -f docs/screenshot-native.png
