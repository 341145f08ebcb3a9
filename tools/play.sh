#!/usr/bin/env bash
# Installs what is missing, builds, and starts the game in a window. Extra arguments go to
# the game (for example --level 5 or --fullscreen).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/build.sh  # ninja shows its progress as [done/total]
exec "${BAYMARK_BUILD_DIR:-build}/baymark" "$@"
