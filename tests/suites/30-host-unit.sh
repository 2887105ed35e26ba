#!/usr/bin/env bash
# Host unit tests (GoogleTest through CTest, label "hote") of build/, or of FERROLIA_BUILD.
source "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/../.."
build="${FERROLIA_BUILD:-build}"
log="$FERROLIA_RESULTS/ctest-host.log"
ctest --test-dir "$build" -L '^hote$' --output-on-failure 2>&1 | tee "$log"
report_ctest "$log"
