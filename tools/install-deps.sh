#!/usr/bin/env bash
# Installs every Debian package the project builds, runs and tests with.
# Idempotent: when dpkg already knows every package it touches nothing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang libclang-rt-14-dev clang-format
  libsdl2-dev libepoxy-dev libgl1-mesa-dri libegl1-mesa-dev libgles-dev
  libbullet-dev libbox2d-dev
  nlohmann-json3-dev libmsgpack-cxx-dev
  libspdlog-dev libfmt-dev libglm-dev libstb-dev
  libsqlite3-dev sqlite3
  libimgui-dev libcli11-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libx11-dev xdotool x11-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
