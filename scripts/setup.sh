#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, only
# those still missing, so a second run is fast.
set -euo pipefail

packages=(
  g++ make cmake ninja-build pkg-config file
  qt6-base-dev qt6-base-private-dev qt6-multimedia-dev qt6-translations-l10n
  libsqlcipher-dev sqlcipher
  libespeak-ng-dev espeak-ng-data espeak-ng
  libmp3lame-dev libzip-dev zip unzip libcurl4-openssl-dev
  libtesseract-dev tesseract-ocr-eng libhunspell-dev hunspell-en-us
  libx11-dev libxcb1-dev libxcb-keysyms1-dev libpulse-dev
  xvfb xauth xdotool dbus python3 python3-aiosmtpd
  fonts-wqy-microhei poppler-utils sox pulseaudio lame mpg123
  libgtest-dev libgmock-dev pandoc libxml2-utils
  libreoffice-writer-nogui
  libleptonica-dev tesseract-ocr
  openbox
  x11-utils
)
# Callers may ask for more (the fuzz script: clang and its sanitizer runtime).
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y --no-install-recommends "${missing[@]}"
fi
