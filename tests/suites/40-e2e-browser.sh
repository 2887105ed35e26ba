#!/usr/bin/env bash
# End-to-end flows of the page in Debian's Chromium, served on loopback from the built dist/.
source "$(dirname "$0")/lib.sh"
out="$FERROLIA_RESULTS/vitest-e2e-browser.json"
if ! ls tests/e2e/browser/*.e2e.ts >/dev/null 2>&1; then report 0 0; exit 0; fi
npx vitest run -c vitest.e2e.config.ts tests/e2e/browser --reporter=default --reporter=json --outputFile.json="$out"
report_vitest "$out"
