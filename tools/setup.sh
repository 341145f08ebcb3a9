#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Baymark need.
# Idempotent and quiet when everything is already there.
#   tools/setup.sh          what the build, the game and the suite need
#   tools/setup.sh fuzz     also clang, whose libFuzzer tools/fuzz.sh uses
#   tools/setup.sh media    also ImageMagick, which turns recorded frames into the README animation
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config ninja-build python3
  libsdl2-dev libepoxy-dev libglm-dev libbullet-dev libopenal-dev libopenal1
  libsqlite3-dev libstb-dev libpng-dev libjpeg62-turbo-dev nlohmann-json3-dev libtweeny-dev libspdlog-dev libfmt-dev
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core libgl1-mesa-dri libegl-mesa0 libegl1 libgl1 libgles2
  dpkg-dev file desktop-file-utils
)

for extra in "$@"; do
  case "$extra" in
    fuzz) PACKAGES+=(clang) ;;
    media) PACKAGES+=(imagemagick) ;;
    *) echo "setup: unknown extra '$extra' (fuzz, media)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
