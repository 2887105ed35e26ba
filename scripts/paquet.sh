#!/usr/bin/env bash
# Builds the Debian package build/paquets/ferrolia_{version}_{arch}.deb: installs what is missing,
# builds the page and the host, then packs the installed files with CPack.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
scripts/build.sh
cmake --build build --target package >/dev/null
version=$(sed -nE 's/^project\(ferrolia VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
echo "Paquet construit : build/paquets/ferrolia_${version}_$(dpkg --print-architecture).deb"
