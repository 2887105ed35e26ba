#!/usr/bin/env bash
# The LAN unit and loopback tests again, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in their own build folder (FERROLIA_LAN_ASAN_BUILD, default build-lan-asan/).
source "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/../.."
dir=${FERROLIA_LAN_ASAN_BUILD:-build-lan-asan}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
flags="-O1 -g1 -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
if ! { cmake -S host/lan -B "$dir" -DCMAKE_BUILD_TYPE= -DFERROLIA_LAN_BENCH=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
         -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" &&
       cmake --build "$dir" --target ferrolia_lan_tests -j "$(nproc)"; } >"$log" 2>&1; then
  cat "$log"; report 0 1; exit 1
fi
export ASAN_OPTIONS=abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" -R '^lan\.' --output-on-failure -j 2 --timeout 240 2>&1 | tee "$log"
report_ctest "$log"
