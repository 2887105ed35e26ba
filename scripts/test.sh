#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test suite of tests/suites/ in order.
# Each suite writes "passed failed" into $FERROLIA_RESULTS/<suite>; the last line sums them all.
set -uo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh || { echo "0 passed, 1 failed"; exit 1; }
# Warnings fail the test build (the host and the LAN library build clean under -Wall -Wextra).
FERROLIA_CMAKE_ARGS="-DCMAKE_COMPILE_WARNING_AS_ERROR=ON ${FERROLIA_CMAKE_ARGS:-}" scripts/build.sh ||
  { echo "0 passed, 1 failed"; exit 1; }

export FERROLIA_RESULTS="$PWD/tests/.results"
rm -rf "$FERROLIA_RESULTS" && mkdir -p "$FERROLIA_RESULTS"

total_passed=0
total_failed=0
for suite in tests/suites/[0-9]*.sh; do
  name=$(basename "$suite" .sh)
  if [ -n "${FERROLIA_SUITES:-}" ] && ! [[ " $FERROLIA_SUITES " == *" $name "* ]]; then continue; fi
  echo "=== $name"
  start=$(date +%s)
  bash "$suite"
  status=$?
  if [ -f "$FERROLIA_RESULTS/$name" ]; then
    read -r p f < "$FERROLIA_RESULTS/$name"
  else
    p=0; f=1
  fi
  # A suite that failed without counting a failure still counts as one.
  if [ "$status" -ne 0 ] && [ "$f" -eq 0 ]; then f=1; fi
  echo "--- $name: $p passed, $f failed ($(( $(date +%s) - start )) s)"
  total_passed=$((total_passed + p))
  total_failed=$((total_failed + f))
done
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
