#!/usr/bin/env bash
# TypeScript type check of the whole page (strict).
source "$(dirname "$0")/lib.sh"
if npx tsc --noEmit -p tsconfig.json; then report 1 0; else report 0 1; fi
