#!/usr/bin/env bash
# Installs what is missing, builds, and starts the station in a window with the
# simulated camera. Any arguments are passed to ccdstation (try --help).
set -euo pipefail
cd "$(dirname "$0")"
./deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target ccdstation ccdstation_pt unpackraw levelspan
exec ./build/ccdstation "$@"
