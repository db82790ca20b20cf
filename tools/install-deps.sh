#!/usr/bin/env bash
# Installs every Debian package Kavo Drive needs to build, test and run.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential clang cmake pkg-config git
  libsdl2-dev libsdl2-ttf-dev libfreetype-dev libfontconfig-dev libepoxy-dev libgl1-mesa-dri libegl-mesa0
  libbullet-dev libbox2d-dev libopenal-dev libsndfile1-dev
  nlohmann-json3-dev libglm-dev libstb-dev libcli11-dev
  fonts-dejavu-core xvfb xauth sox
  libgtest-dev googletest libbenchmark-dev libsqlite3-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages already installed"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
echo "install-deps: done"
