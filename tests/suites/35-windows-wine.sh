#!/usr/bin/env bash
# The host's portable core built for Windows (MinGW-w64, host/windows/) and run under Wine: the
# LAN and host GoogleTest suites, then the LAN benchmark server and the service alone, driven
# from Linux over loopback (info, sign-in, snapshot, an acknowledged change read back after the
# Wine process is killed and started again). FERROLIA_WINDOWS_BUILD names the build folder.
source "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/../.."
racine=$PWD
dir=${FERROLIA_WINDOWS_BUILD:-build-windows}

paquets=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 googletest libasio-dev
  nlohmann-json3-dev cmake make curl)
manquants=()
for paquet in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null | grep -q 'install ok installed' || manquants+=("$paquet")
done
if [ "${#manquants[@]}" -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Suite ignorée : il manque ${manquants[*]} (lancez-la en root pour les installer)."
    report 0 0
    exit 0
  fi
  apt-get update -q >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${manquants[@]}" >/dev/null ||
    { echo "Installation de la chaîne Windows impossible." >&2; report 0 1; exit 1; }
fi

log=$(mktemp)
essai=$(mktemp -d)
export WINEPREFIX="$racine/$dir/wine" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export PATH="/usr/lib/wine:$PATH"  # Debian puts wine64 there
pids=()
nettoyer() {
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  wineserver -k 2>/dev/null  # this prefix's server only
  rm -rf "$log" "$essai"
}
trap nettoyer EXIT

if ! { cmake -S host/windows -B "$dir" --toolchain "$racine/host/cmake/mingw-w64-x86_64.cmake" \
         -DCMAKE_BUILD_TYPE=Release -DCMAKE_COMPILE_WARNING_AS_ERROR=ON &&
       cmake --build "$dir" -j "$(nproc)"; } >"$log" 2>&1; then
  tail -n 60 "$log"; report 0 1; exit 1
fi
wineboot -i >/dev/null 2>&1

passes=0
echecs=0
# One GoogleTest program under Wine; its summary lines give the counts (none: one failure).
lancer_gtest() {
  local programme=$1 sortie="$essai/$(basename "$1").txt"
  (cd "$dir" && timeout 900 wine64 "$programme" >"$sortie" 2>&1)
  grep -E '^\[  (FAILED|PASSED)  \]|^\[==========\]' "$sortie"
  grep -A30 -E '^\[  FAILED  \] [A-Za-z]' "$sortie" | head -n 60
  local p f
  p=$(sed -nE 's/^\[  PASSED  \] ([0-9]+) tests?\..*/\1/p' "$sortie" | tail -1)
  f=$(sed -nE 's/^\[  FAILED  \] ([0-9]+) tests?, listed below:.*/\1/p' "$sortie" | tail -1)
  if [ -z "$p" ] && [ -z "$f" ]; then
    tail -n 40 "$sortie"; echecs=$((echecs + 1)); return
  fi
  passes=$((passes + ${p:-0}))
  echecs=$((echecs + ${f:-0}))
}
lancer_gtest hote/ferrolia_hote_tests.exe
lancer_gtest lan/ferrolia_lan_tests.exe

# --- Smoke over loopback, from Linux to the Windows programs under Wine.
verifier() {  # verifier "what" condition…
  local quoi=$1; shift
  if "$@"; then passes=$((passes + 1)); echo "ok      $quoi"; else echecs=$((echecs + 1)); echo "ÉCHEC   $quoi"; fi
}
# Starts a program under Wine, its output in $2; sets $pid and $port from its first number line.
demarrer() {
  local sortie=$2; shift 2
  (cd "$dir" && exec wine64 "$@") >"$sortie" 2>&1 &
  pid=$!
  pids+=("$pid")
  port=
  for _ in $(seq 200); do
    port=$(grep -m1 -oE '^(PORT )?[0-9]+' "$sortie" | grep -oE '[0-9]+')
    [ -n "$port" ] && curl -s -o /dev/null "http://127.0.0.1:$port/api/wifi/info" && return 0
    sleep 0.1
  done
  cat "$sortie"; return 1
}
tuer() { kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; true; }
http() {  # http METHOD PATH [BODY] [TOKEN] → body, then the status on the last line
  local args=(-s -X "$1" -w '\n%{http_code}' "http://127.0.0.1:$port$2")
  [ -n "${3:-}" ] && args+=(-H 'Content-Type: application/json' --data-binary "$3")
  [ -n "${4:-}" ] && args+=(-H "Authorization: Bearer $4")
  curl "${args[@]}"
}
repond() { [ "$(tail -n1 <<<"$reponse")" = "$1" ] && grep -qF -- "$2" <<<"$reponse"; }
jeton_de() { grep -oE '"token":"[0-9a-f]{64}"' <<<"$1" | cut -d'"' -f4; }

donnees="$essai/banc"
mutation='{"type":"upsert","table":"catalogue_quincaillerie","op_uuid":"fumee-1","record":{"id":"fumee-1","designation":"Pelle de chantier","quantite":3}}'
if demarrer banc "$essai/banc-1.txt" lan/ferrolia_lan_banc.exe 50 0 "$donnees"; then
  reponse=$(http GET /api/wifi/info); verifier "banc : info" repond 200 '"ok":true'
  reponse=$(http POST /api/wifi/login '{"identifiant":"banc","pin_hash_hex":"pin-banc"}')
  verifier "banc : connexion" repond 200 '"token"'
  jeton=$(jeton_de "$reponse")
  reponse=$(http GET /api/wifi/snapshot "" "$jeton"); verifier "banc : snapshot" repond 200 '"catalogue_quincaillerie-49"'
  reponse=$(http POST /api/wifi/mutate "$mutation" "$jeton"); verifier "banc : changement acquitté" repond 200 '"ok":true'
  tuer  # kill -9 of the Wine process right after the acknowledgement
  if demarrer banc "$essai/banc-2.txt" lan/ferrolia_lan_banc.exe 50 0 "$donnees"; then
    reponse=$(http GET /api/wifi/snapshot "" "$jeton"); verifier "banc relancé : la session a survécu" repond 200 '"tables"'
    reponse=$(http POST /api/wifi/mutate "$mutation" "$jeton"); verifier "banc relancé : le même op_uuid est reconnu" repond 200 '"idempotent":true'
    tuer
  else
    verifier "banc relancé" false
  fi
else
  verifier "banc démarré sous Wine" false
fi

# The service alone (no owner's page pulls the change): the record itself is served again.
cat >"$essai/snapshot.json" <<'EOF'
{"app_nom":"ZELVAR Ferrolia","app_version":"1.0.1","identifiant_paquet":"com.zelvar.ferrolia",
 "structure":{},"invitations":[],"tombstones":[],
 "comptes":[{"id":"c-gest","identifiant":"gest","nom_complet":"Gestionnaire","role":"gestionnaire",
   "sel_hex":"s","pin_hash_hex":"pin-gest","mot_de_passe_hash_hex":"","actif":true,"premier_acces":false}],
 "tables":{"catalogue_quincaillerie":[]}}
EOF
donnees="$essai/service"
snapshot=$(winepath -w "$essai/snapshot.json" 2>/dev/null || echo "$essai/snapshot.json")
if demarrer service "$essai/service-1.txt" lan/lan_service_essai.exe "$donnees" "$snapshot" 0; then
  reponse=$(http POST /api/wifi/login '{"identifiant":"gest","pin_hash_hex":"pin-gest"}')
  jeton=$(jeton_de "$reponse")
  reponse=$(http POST /api/wifi/mutate "$mutation" "$jeton"); verifier "service : changement acquitté" repond 200 '"ok":true'
  tuer
  if demarrer service "$essai/service-2.txt" lan/lan_service_essai.exe "$donnees" "$snapshot" 0; then
    reponse=$(http GET /api/wifi/snapshot "" "$jeton"); verifier "service relancé après kill -9 : la fiche est là" repond 200 '"Pelle de chantier"'
    tuer
  else
    verifier "service relancé" false
  fi
else
  verifier "service démarré sous Wine" false
fi

echo "$passes réussis, $echecs en échec sous Wine"
if [ "$echecs" -gt 0 ]; then  # the programs' whole output, for a failure seen once
  mkdir -p tests/.artifacts/windows-wine && cp "$essai"/*.txt tests/.artifacts/windows-wine/
fi
report "$passes" "$echecs"
[ "$echecs" -eq 0 ]
