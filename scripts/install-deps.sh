#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run.
# Does nothing (and needs no network) when everything is already there.
# Arguments name further packages that only the calling script needs (the
# screenshots' virtual display and window manager).
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config git clang-format
  clang libclang-rt-14-dev lld
  llvm  # llvm-symbolizer: function names in the sanitizers' reports
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev
  libjpeg62-turbo-dev libturbojpeg0-dev
  libsdl2-dev
  fonts-liberation fonts-dejavu-core
  qpdf poppler-utils
  ffmpeg
)
PACKAGES+=("$@")

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
