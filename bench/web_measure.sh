#!/usr/bin/env bash
# Builds the web page and measures its goals in headless Chromium (bench/web_measure.mjs):
# size, time to the main menu, focus-loop passes per second.
set -euo pipefail
cd "$(dirname "$0")/.."
./deps.sh chromium chromium-sandbox
./web.sh --build
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
NODE_PATH="$PWD/tests/web/node_modules" node bench/web_measure.mjs
