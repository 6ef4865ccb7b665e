#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Uses sudo when not run as root. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libx11-dev libepoxy-dev libcairo2-dev libpixman-1-dev libpng-dev libvorbis-dev
  libbox2d-dev nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev
  librsvg2-dev libfreetype-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  # OpenGL without a window for the shader tests: EGL and Mesa's llvmpipe.
  libegl-dev libegl1 libegl-mesa0 libgl1-mesa-dri
)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi
if [ "${1:-}" = "--format" ]; then
  packages=(clang-format-14 git)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
