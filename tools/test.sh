#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit, behaviour and scripted end-to-end).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh
BUILD_DIR=${BAYMARK_BUILD_DIR:-build}
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "${BAYMARK_JOBS:-$(nproc)}" --timeout 600
