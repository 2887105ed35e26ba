#!/usr/bin/env bash
# Load and reliability figures of the LAN service on loopback, with nginx serving the same
# snapshot bytes as the reference. Prints figures and, beside nginx, whether each goal is met;
# asserts nothing.
#   host/lan/bench/charge.sh [seconds per throughput run, default 10]
set -euo pipefail
cd "$(dirname "$0")/../../.."
duree=${1:-10}
build=${FERROLIA_LAN_BANC_BUILD:-build-lan-banc}
ici=host/lan/bench
tmp=$(mktemp -d)
serveur_pid=""
nginx_pid=""
arreter() {
  [ -n "$serveur_pid" ] && kill "$serveur_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$tmp"
}
trap arreter EXIT

# A folder configured elsewhere (e.g. with the tests) keeps its options.
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S host/lan -B "$build" -DCMAKE_BUILD_TYPE=Release -DFERROLIA_LAN_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target ferrolia_lan_banc -j "$(nproc)" >/dev/null

# Free ports asked of the system: 47820 and its neighbours belong to services and tests that may
# run at the same time.
port_libre() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
"$build/ferrolia_lan_banc" 2000 "$(port_libre)" >"$tmp/serveur.out" 2>&1 &
serveur_pid=$!
for _ in $(seq 600); do grep -q "^PORT" "$tmp/serveur.out" 2>/dev/null && break; sleep 0.1; done
port=$(awk '/^PORT/ {print $2}' "$tmp/serveur.out")
base="http://127.0.0.1:$port"
rss() { awk '/VmRSS/ {print $2}' "/proc/$serveur_pid/status"; }
jeton=$(curl -s -X POST "$base/api/wifi/login" -H 'Content-Type: application/json' -d '{"identifiant":"banc","pin_hash_hex":"pin-banc","device_label":"banc"}' |
  sed -E 's/.*"token":"([0-9a-f]{64})".*/\1/')
export JETON=$jeton
curl -s -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot" -o "$tmp/snapshot.json"
# Resident memory at a quiet moment: the owner's loop publishes every 2 s and each publication
# comes and goes, so the least of 12 readings over 12 s is compared, at rest and after each flood
# (the owner's page takes a few pulls to take in a flood of changes, and the service hands memory
# back at each of them).
rss_calme() {
  local m="" v
  for _ in $(seq 12); do v=$(rss); if [ -z "$m" ] || [ "$v" -lt "$m" ]; then m=$v; fi; sleep 1; done
  echo "$m"
}
# At rest means in ordinary use: a few phones have downloaded the snapshot, plain and gzip, and
# the owner's loop has published twice since.
for _ in $(seq 5); do
  curl -s -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot" -o /dev/null
  curl -s --compressed -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot" -o /dev/null
done
sleep 4
repos=$(rss_calme)
echo "Snapshot : 5 tables x 2000 fiches, $(stat -c %s "$tmp/snapshot.json") octets ; mémoire au repos $repos Ko"
bilan_memoire=""
memoire_apres() {  # phase name: the quiet memory after it, against the goal (≤ 1,2 × repos)
  local m x ok
  m=$(rss_calme)
  x=$(awk -v m="$m" -v r="$repos" 'BEGIN { printf "%.2f", m / r }')
  ok=$(awk -v x="$x" 'BEGIN { print (x <= 1.2 ? "atteint" : "NON atteint") }')
  echo "   mémoire au calme après « $1 » : $m Ko = $x × repos (objectif ≤ 1,2 : $ok)"
  bilan_memoire="$bilan_memoire$1 $x× ($ok) ; "
}

chiffres() {  # wrk output -> "N req/s, p50 p90 p99"
  awk '/Requests\/sec/ {r=$2} /^ +50%/ {p5=$2} /^ +90%/ {p9=$2} /^ +99%/ {p=$2} /Non-2xx/ {e=$NF} /Socket errors/ {s=$0}
       END {printf "%10s req/s   p50 %-9s p90 %-9s p99 %-9s %s %s\n", r, p5, p9, p, (e ? "non-2xx " e : ""), s}'
}
mesure() {  # wrk output -> "req/s p99-in-ms"
  awk 'function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; return v * 1000 }
       /Requests\/sec/ {r=$2} /^ +99%/ {p=ms($2)} END {print r, p}'
}

mkdir -p "$tmp/www"
cp "$tmp/snapshot.json" "$tmp/www/snapshot.json"
nginx_port=$(port_libre)
cat >"$tmp/nginx.conf" <<CONF
user root;
worker_processes 2;
daemon off;
pid $tmp/nginx.pid;
error_log $tmp/nginx-erreurs.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_timeout 0;
  default_type application/json;
  gzip on;
  gzip_types application/json;
  server { listen 127.0.0.1:$nginx_port; root $tmp/www; }
}
CONF
nginx -c "$tmp/nginx.conf" &
nginx_pid=$!
sleep 0.5

echo "== Débit (wrk, 2 fils, 50 connexions, ${duree} s) ; le service et nginx tour à tour, deux tours"
printf '%-34s' "LAN /api/wifi/info"; wrk -t2 -c50 -d"${duree}s" --latency "$base/api/wifi/info" | chiffres
bilan_snapshot=""
for tour in 1 2; do
  wrk -t2 -c50 -d"${duree}s" --latency -s "$ici/jeton.lua" "$base/api/wifi/snapshot" >"$tmp/lan.out"
  wrk -t2 -c50 -d"${duree}s" --latency "http://127.0.0.1:$nginx_port/snapshot.json" >"$tmp/nginx.out"
  printf '%-34s' "LAN /api/wifi/snapshot ($tour)"; chiffres <"$tmp/lan.out"
  printf '%-34s' "nginx snapshot.json ($tour)"; chiffres <"$tmp/nginx.out"
  read -r lr lp <<<"$(mesure <"$tmp/lan.out")"
  read -r nr np <<<"$(mesure <"$tmp/nginx.out")"
  ligne=$(awk -v lr="$lr" -v lp="$lp" -v nr="$nr" -v np="$np" 'BEGIN {
    d = lr / nr; p = lp / np
    printf "débit %.2f × nginx (objectif ≥ 1,0 : %s), p99 %.2f × nginx (objectif ≤ 1,0 : %s)",
           d, (d >= 1.0 ? "atteint" : "NON atteint"), p, (p <= 1.0 ? "atteint" : "NON atteint") }')
  echo "   tour $tour : $ligne"
  bilan_snapshot="$bilan_snapshot tour $tour : $ligne ;"
done
memoire_apres "snapshots"

# One snapshot to a phone on the shop's Wi-Fi: gzip bytes on the wire and the time to deliver
# them through a link of 20 Mbit/s (2.5 MB/s). The reader itself is the bottleneck: a small
# receive window and never more than 2.5 MB per second taken, so the sender waits as it would
# for the radio (curl's --limit-rate let the whole answer through in its first burst).
livraison() {  # port path [token] -> "bytes octets, s"
  python3 - "$@" <<'PY'
import socket, sys, time
port, chemin = int(sys.argv[1]), sys.argv[2]
jeton = sys.argv[3] if len(sys.argv) > 3 else ""
debit = 2_500_000
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 16384)
s.connect(("127.0.0.1", port))
tete = f"GET {chemin} HTTP/1.1\r\nHost: 127.0.0.1\r\nAccept-Encoding: gzip\r\nConnection: close\r\n"
if jeton:
    tete += f"Authorization: Bearer {jeton}\r\n"
debut = time.monotonic()
s.sendall((tete + "\r\n").encode())
recu = bytearray()
while True:
    attente = debut + len(recu) / debit - time.monotonic()
    if attente > 0:
        time.sleep(attente)
    morceau = s.recv(8192)
    if not morceau:
        break
    recu += morceau
duree = time.monotonic() - debut
corps = len(recu) - recu.find(b"\r\n\r\n") - 4
print(f"{corps} octets sur le fil, {duree:.3f} s ({corps * 8 / duree / 1e6:.1f} Mbit/s)")
PY
}
echo "== Un snapshot en gzip à 20 Mbit/s"
printf '%-34s%s\n' "LAN /api/wifi/snapshot" "$(livraison "$port" /api/wifi/snapshot "$jeton")"
printf '%-34s%s\n' "nginx gzip (référence)" "$(livraison "$nginx_port" /snapshot.json)"
kill "$nginx_pid"; wait "$nginx_pid" 2>/dev/null || true; nginx_pid=""

echo "== Mutations mixtes, 50 clients, ${duree} s : ~200/s et ~1 000/s cadencées, puis sans pause (sync disque avant chaque 200)"
acceptees=0
bilan_mutations=""
for delai in ${DELAI_MS:-230} 45 0; do
  PREFIXE=$delai DELAI_MS=$delai wrk -t2 -c50 -d"${duree}s" --latency -s "$ici/mutations.lua" "$base/api/wifi/mutate" >"$tmp/mutations.out"
  printf '%-34s' "pause ${delai} ms par client"; chiffres <"$tmp/mutations.out"
  a=$(awk '/^ACCEPTEES/ {print $2}' "$tmp/mutations.out")
  r=$(awk '/^REFUSEES/ {print $2}' "$tmp/mutations.out")
  acceptees=$((acceptees + a))
  echo "   acceptées $a, refusées $r"
  if [ "$delai" = 45 ]; then
    read -r mr mp <<<"$(mesure <"$tmp/mutations.out")"
    bilan_mutations=$(awk -v r="$mr" -v p="$mp" 'BEGIN {
      printf "%.0f/s (objectif ≥ 1 000 : %s), p99 %.1f ms (objectif ≤ 50 : %s)",
             r, (r >= 1000 ? "atteint" : "NON atteint"), p, (p <= 50 ? "atteint" : "NON atteint") }')
    echo "   $bilan_mutations"
  fi
  memoire_apres "mutations, pause $delai ms"
done

# The cost of one change for one client (its sync included), with the owner's page paused so the
# queue only grows: first from empty, then with 5 000 more changes queued. Nothing per change may
# depend on the queue's length (goal: ratio at most 1.5).
attendre_ligne() {  # word: waits for the server's line starting with it
  for _ in $(seq 600); do grep -q "^$1" "$tmp/serveur.out" && return; sleep 0.1; done
  echo "le serveur n'a pas écrit $1" >&2; exit 1
}
cout_seul() {  # prefix: one client, unpaced; adds its accepted changes
  PREFIXE=$1 DELAI_MS=0 wrk -t1 -c1 -d"$(( (duree + 1) / 2 ))s" --latency -s "$ici/mutations.lua" "$base/api/wifi/mutate" >"$tmp/cout-$1.out"
  acceptees=$((acceptees + $(awk '/^ACCEPTEES/ {print $2}' "$tmp/cout-$1.out")))
}
echo "== Coût d'un changement, 1 client, propriétaire en pause"
kill -USR1 "$serveur_pid"; attendre_ligne PAUSE
cout_seul cv
kill -USR2 "$serveur_pid"; attendre_ligne FILE
remplies=$(awk '/^FILE/ {print $2}' "$tmp/serveur.out")
acceptees=$((acceptees + remplies))
cout_seul cp
kill -USR1 "$serveur_pid"; attendre_ligne REPRISE
awk -v n="$remplies" '
  function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; return v * 1000 }
  /^ +Latency +[0-9]/ { l[FILENAME] = $2 } /Requests\/sec/ { r[FILENAME] = $2 }
  END { v = ARGV[1]; p = ARGV[2]
        printf "   file vide au départ : %s par changement (%s/s) ; %d de plus en file : %s (%s/s) ; rapport %.2f (objectif ≤ 1,5)\n",
               l[v], r[v], n, l[p], r[p], ms(l[p]) / ms(l[v]) }' "$tmp/cout-cv.out" "$tmp/cout-cp.out"

echo "== 1 000 connexions inactives ouvertes, puis un nouveau client"
muettes=()
for _ in $(seq 1000); do exec {fd}<>"/dev/tcp/127.0.0.1/$port"; muettes+=("$fd"); done
temps=$(curl -s -o /dev/null -w '%{time_total}' --max-time 30 "$base/api/wifi/info")
echo "   nouveau client servi en ${temps} s (objectif < 6 s) avec ${#muettes[@]} connexions inactives ouvertes"
for fd in "${muettes[@]}"; do exec {fd}>&-; done
memoire_apres "connexions inactives"

echo "== 200 corps de 4 Mio inachevés, puis un nouveau client"
python3 - "$port" "$serveur_pid" <<'PY'
import socket, sys, time
port, pid = int(sys.argv[1]), sys.argv[2]
socks = []
for _ in range(200):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"POST /api/wifi/mutate HTTP/1.1\r\nContent-Type: application/json\r\n"
              b"Content-Length: 4194304\r\n\r\n")
    try:
        s.sendall(b"a" * (1 << 20))
    except OSError:
        pass
    socks.append(s)
time.sleep(1)
rss = [l.split()[1] for l in open(f"/proc/{pid}/status") if l.startswith("VmRSS")][0]
print(f"   200 corps ouverts : mémoire du service {rss} Ko")
for s in socks:
    s.close()
PY
temps=$(curl -s -o /dev/null -w '%{time_total}' --max-time 30 "$base/api/wifi/info")
echo "   nouveau client servi en ${temps} s"
memoire_apres "corps inachevés"

sleep 3  # one more pull by the owner's loop
kill -TERM "$serveur_pid"; wait "$serveur_pid" || true; serveur_pid=""
tirees=$(awk '/^TIREES/ {print $2}' "$tmp/serveur.out")
echo "== Bilan"
# Answers still in flight when wrk stops are accepted by the service but not counted by wrk.
perdues=$((acceptees > tirees ? acceptees - tirees : 0))
echo "   mutations acceptées (200 vus par wrk) : $acceptees ; tirées par le propriétaire : $tirees ; perdues : $perdues (objectif 0 : $([ "$perdues" = 0 ] && echo atteint || echo 'NON atteint'))"
echo "   mémoire en fin de course : $(awk '/^RSS_KO/ {print $2}' "$tmp/serveur.out") Ko"
echo "   snapshot face à nginx :$bilan_snapshot"
echo "   mutations à ~1 000/s : $bilan_mutations"
echo "   mémoire après chaque flot : $bilan_memoire"
