#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the engine need. Quick when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev
  libjansson-dev liblz4-dev zlib1g-dev libmd-dev libutfcpp-dev libboost-dev
  liblua5.1-0-dev lua-bitop lua-bitop-dev lua-dkjson
  libimgui-dev libfreetype-dev fonts-dejavu-core libpng-dev libjpeg-dev libepoxy-dev
  libegl-dev libgles-dev libgl1-mesa-dri
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev
  libopenal-dev libespeak-ng-dev
  libantlr4-runtime-dev antlr4
  libbullet-dev libenet-dev libsodium-dev
  python3-pil
  liblitehtml-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

echo "install-deps: installing ${missing[*]}"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
