#!/usr/bin/env bash
# The web page in headless Chromium: builds the page (./web.sh --build), installs
# puppeteer-core into tests/web (npm ci), and runs tests/web/web_test.mjs against the
# native programs of BUILD_DIR. Any mismatch fails.
# Usage: bash tests/scripts/web_check.sh BUILD_DIR
set -uo pipefail
source "$(dirname "$0")/lib/setup.sh"
use_build_dir "${1:-build}"
cd "$(dirname "$0")/../.."
for program in ccdstation ccdstation_pt unpackraw; do
  [ -x "$build/$program" ] || { echo "FAIL: $build/$program is missing"; exit 1; }
done
./deps.sh chromium chromium-sandbox >/dev/null || { echo "FAIL: chromium could not be installed"; exit 1; }
need_tools node npm
./web.sh --build || { echo "FAIL: the page did not build"; exit 1; }
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error) ||
  { echo "FAIL: puppeteer-core could not be installed"; exit 1; }
cd tests/web
CCD_BUILD_DIR="$build" CCD_SITE_DIR="$PWD/../../build-web/site" timeout 600 node --test web_test.mjs
status=$?
if [ "$status" -ne 0 ]; then
  echo "web check failed ($status)"
  exit 1
fi
echo "web check passed"
