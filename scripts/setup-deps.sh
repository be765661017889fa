#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any are missing.
# Usage: scripts/setup-deps.sh [extra-package ...]
set -euo pipefail

packages=(
  g++ cmake make pkg-config ccache
  clang-14 libclang-rt-14-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
  libbox2d-dev nlohmann-json3-dev libspdlog-dev libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev
  fonts-noto-color-emoji fonts-dejavu-core
  fonttools brotli
  xvfb xdotool xauth x11-utils
  sox
  openjdk-17-jdk-headless
  help2man desktop-file-utils appstream lintian dpkg-dev file
  librsvg2-bin
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  runner=()
elif command -v sudo >/dev/null 2>&1; then
  runner=(sudo)
else
  echo "error: these Debian packages are missing and I cannot install them without root:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install them with: apt-get install ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${runner[@]}" apt-get update -qq
"${runner[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
