#!/usr/bin/env bash
# libFuzzer (clang-14) on the LAN request reader and the routes behind it, for a bounded time
# (FERROLIA_LAN_FUZZ_SECONDS, default 60). A crash input is kept under tests/.artifacts/.
source "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/../.."
dir=${FERROLIA_LAN_FUZZ_BUILD:-build-lan-fuzz}
seconds=${FERROLIA_LAN_FUZZ_SECONDS:-60}
log=$(mktemp)
corpus=$(mktemp -d)
trap 'rm -rf "$log" "$corpus"' EXIT
flags="-O1 -g1 -fsanitize=address,undefined -fsanitize=fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer"
if ! { CXX=clang++-14 cmake -S host/lan -B "$dir" -DCMAKE_BUILD_TYPE= \
         -DFERROLIA_LAN_FUZZ=ON -DFERROLIA_LAN_TESTS=OFF -DFERROLIA_LAN_BENCH=OFF \
         -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" &&
       cmake --build "$dir" --target ferrolia_lan_fuzz -j "$(nproc)"; } >"$log" 2>&1; then
  cat "$log"; report 0 1; exit 1
fi
artifacts="$PWD/tests/.artifacts/lan-fuzz/"
mkdir -p "$artifacts"
cp host/lan/fuzz/corpus/* "$corpus/"
if "$dir/ferrolia_lan_fuzz" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 \
     -dict=host/lan/fuzz/lan.dict -artifact_prefix="$artifacts" -print_final_stats=1 \
     "$corpus" >"$log" 2>&1; then
  tail -n 12 "$log"
  report 1 0
else
  tail -n 60 "$log"
  report 0 1
  exit 1
fi
