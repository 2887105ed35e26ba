#!/usr/bin/env bash
# Receipts printed by the real window through a real print system: CUPS with Debian's PDF printer
# (printer-driver-cups-pdf), whose files the tests read back. It installs packages and starts the
# print server, so it runs as root; elsewhere it is skipped.
source "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/../.."

if [ "$(id -u)" -ne 0 ]; then
  echo "Suite ignorée : elle installe et démarre CUPS (lancez-la en root)."
  report 0 0
  exit 0
fi
export FERROLIA_HOTE="${FERROLIA_HOTE:-$PWD/build/host/ferrolia}"

manquants=()
for paquet in cups printer-driver-cups-pdf; do
  dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$paquet")
done
if [ "${#manquants[@]}" -gt 0 ]; then
  apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${manquants[@]}" >/dev/null ||
    { echo "Installation de CUPS impossible." >&2; report 0 1; exit 1; }
fi

demarre=0
if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
  /usr/sbin/cupsd || { echo "cupsd ne démarre pas." >&2; report 0 1; exit 1; }
  demarre=1
  for _ in $(seq 50); do lpstat -r 2>/dev/null | grep -q 'is running' && break; sleep 0.1; done
fi
file=FerroliaTicketEssai
lpadmin -p "$file" -v cups-pdf:/ -E -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd 2>/dev/null ||
  { echo "File d'impression $file impossible à créer." >&2; report 0 1; exit 1; }

# CUPS-PDF writes each job into the PDF folder of the job's user.
export FERROLIA_IMPRIMANTE_ESSAI=$file
export FERROLIA_CUPS_PDF_SORTIE="$(getent passwd "$(id -un)" | cut -d: -f6)/PDF"
ensure_display
nettoyer() {
  stop_display
  lpadmin -x "$file" 2>/dev/null
  if [ "$demarre" -eq 1 ]; then pkill -x cupsd; fi
  true
}
trap nettoyer EXIT
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
out="$FERROLIA_RESULTS/vitest-impression.json"
npx vitest run --config vitest.e2e.config.ts tests/e2e/impression --reporter=default --reporter=json --outputFile.json="$out"
report_vitest "$out"
