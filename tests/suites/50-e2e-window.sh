#!/usr/bin/env bash
# The real desktop window (build/host/ferrolia, or FERROLIA_HOTE) driven by WebKitWebDriver under
# a virtual display when none is present.
source "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/../.."
export FERROLIA_HOTE="${FERROLIA_HOTE:-$PWD/build/host/ferrolia}"
if [ ! -x "$FERROLIA_HOTE" ]; then
  echo "Hôte introuvable : $FERROLIA_HOTE (construisez-le avec scripts/build.sh)." >&2
  report 0 1
  exit 1
fi
ensure_display
trap stop_display EXIT
# Without a session bus GLib would start one (dbus-launch) per window and leave it running.
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
out="$FERROLIA_RESULTS/vitest-e2e-window.json"
npx vitest run --config vitest.e2e.config.ts tests/e2e/window --reporter=default --reporter=json --outputFile.json="$out"
report_vitest "$out"
