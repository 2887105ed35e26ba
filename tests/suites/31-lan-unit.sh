#!/usr/bin/env bash
# LAN service library: GoogleTest unit tests and HTTP tests over loopback (CTest names "lan.*").
# FERROLIA_LAN_BUILD names the CMake build folder (default: build/, configured by scripts/build.sh).
source "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/../.."
dir=${FERROLIA_LAN_BUILD:-build}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S host/lan -B "$dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >"$log" 2>&1 || { cat "$log"; report 0 1; exit 1; }
fi
if ! cmake --build "$dir" --target ferrolia_lan_tests -j "$(nproc)" >"$log" 2>&1; then
  cat "$log"; report 0 1; exit 1
fi
ctest --test-dir "$dir" -R '^lan\.' --output-on-failure -j 2 --timeout 120 2>&1 | tee "$log"
report_ctest "$log"
