#!/usr/bin/env bash
# Builds the page (Vite → dist/) and, when present, the desktop host (CMake → build/).
set -euo pipefail
cd "$(dirname "$0")/.."
npx vite build --logLevel warn
if [ -f CMakeLists.txt ]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release ${FERROLIA_CMAKE_ARGS:-} >/dev/null
  cmake --build build -j "$(nproc)"
fi
