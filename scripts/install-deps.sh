#!/usr/bin/env bash
# Installs every Debian package the game, its tests and its benchmarks need.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config clang-16 libclang-rt-16-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libopenal-dev libbullet-dev
  libsqlite3-dev nlohmann-json3-dev libglm-dev libfmt-dev libspdlog-dev
  libcli11-dev libimgui-dev libgtest-dev libgmock-dev libbenchmark-dev
  fonts-dejavu-core libtweeny-dev xvfb
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
