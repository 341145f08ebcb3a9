#!/usr/bin/env bash
# Installs what is missing and builds everything into build/ (or $BAYMARK_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh
BUILD_DIR=${BAYMARK_BUILD_DIR:-build}
JOBS=${BAYMARK_JOBS:-$(nproc)}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"
