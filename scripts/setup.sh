#!/usr/bin/env bash
# Installs the Debian packages the build needs. Idempotent: runs apt-get only
# when something is missing.
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config python3
  libgtest-dev libgmock-dev libbenchmark-dev
  libjsoncpp-dev libeigen3-dev libfftw3-dev zlib1g-dev
  libcairo2-dev libpango1.0-dev libsdl2-dev libasound2-dev libjpeg-dev libgif-dev libicu-dev
  fonts-dejavu-core fonts-liberation2 fonts-crosextra-carlito fonts-roboto-unhinted
  xvfb xauth x11-utils xdotool
  python3-numpy python3-scipy python3-sympy
  sox
  unrtf
)
missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
