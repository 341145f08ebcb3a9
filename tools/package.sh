#!/usr/bin/env bash
# Builds the game and its Debian package (baymark_VERSION_ARCH.deb) with CPack.
#   tools/package.sh            installs what is missing, builds into build/, packages
#   tools/package.sh --no-build packages what the build folder already holds
# BAYMARK_BUILD_DIR names the build folder, BAYMARK_PACKAGE_DIR where the .deb goes
# (default: the build folder's packages/). Prints the path of the package.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BAYMARK_BUILD_DIR:-build}
if [ "${1:-}" != "--no-build" ]; then
  bash tools/build.sh >&2
fi
[ -f "$BUILD_DIR/CPackConfig.cmake" ] || { echo "package: no configured build in $BUILD_DIR" >&2; exit 1; }
OUT=${BAYMARK_PACKAGE_DIR:-$BUILD_DIR/packages}
mkdir -p "$OUT"
# CPack lays the install rules out in a staging folder of its own, strips the program and
# asks dpkg-shlibdeps for the libraries' packages.
cpack --config "$BUILD_DIR/CPackConfig.cmake" -B "$OUT" >&2
rm -rf "$OUT/_CPack_Packages"
ls "$OUT"/baymark_*.deb
