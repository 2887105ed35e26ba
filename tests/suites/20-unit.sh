#!/usr/bin/env bash
# Page logic: Vitest (node, fake-indexeddb, jsdom for components).
source "$(dirname "$0")/lib.sh"
out="$FERROLIA_RESULTS/vitest-unit.json"
npx vitest run --reporter=default --reporter=json --outputFile.json="$out"
report_vitest "$out"
