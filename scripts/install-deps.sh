#!/usr/bin/env bash
# Installs the Debian packages Tavrin builds and tests with, only those missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libimgui-dev libgl1-mesa-dev libgl1-mesa-dri fonts-dejavu-core fonts-droid-fallback
  libavformat-dev libavcodec-dev libswresample-dev libavutil-dev
  libsndfile1-dev libmp3lame-dev libsamplerate0-dev
  libgit2-dev libcurl4-openssl-dev libfftw3-dev zenity
  xvfb xauth netpbm ffmpeg sox x11-utils xdotool
)
packages+=("$@")

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
