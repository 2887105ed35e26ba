# Shared helpers for suite scripts: each suite records "passed failed" under its own name.
suite_name=$(basename "${BASH_SOURCE[1]}" .sh)

report() { echo "$1 $2" > "$FERROLIA_RESULTS/$suite_name"; }

# Reads a Vitest JSON report and records its counts; a missing report counts as one failure.
report_vitest() {
  local json=$1
  if [ -s "$json" ]; then
    node -e 'const r=JSON.parse(require("fs").readFileSync(process.argv[1],"utf8"));
      const failedSuites=r.testResults.filter(t=>t.status==="failed"&&t.assertionResults.every(a=>a.status!=="failed")).length;
      console.log(r.numPassedTests, r.numFailedTests+failedSuites)' "$json" > "$FERROLIA_RESULTS/$suite_name"
  else
    report 0 1
  fi
}

# Reads CTest's summary line ("N% tests passed, F tests failed out of T").
report_ctest() {
  local log=$1 line
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  if [ -n "$line" ]; then
    local failed total
    failed=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
    total=$(sed -E 's/.* failed out of ([0-9]+).*/\1/' <<<"$line")
    report $((total - failed)) "$failed"
  else
    report 0 1
  fi
}

# Starts a virtual display when none is present; the caller's EXIT trap stops it.
ensure_display() {
  if [ -z "${DISPLAY:-}" ]; then
    local n=99
    while [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ]; do n=$((n + 1)); done
    Xvfb ":$n" -screen 0 1400x1000x24 -nolisten tcp >/dev/null 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
  fi
}
stop_display() { [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null; true; }
