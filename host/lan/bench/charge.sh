#!/usr/bin/env bash
# Load and reliability figures of the LAN service on loopback, with nginx serving the same
# snapshot bytes as the reference. Prints figures; asserts nothing.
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

"$build/ferrolia_lan_banc" 2000 >"$tmp/serveur.out" 2>&1 &
serveur_pid=$!
for _ in $(seq 600); do grep -q "^PORT" "$tmp/serveur.out" 2>/dev/null && break; sleep 0.1; done
port=$(awk '/^PORT/ {print $2}' "$tmp/serveur.out")
base="http://127.0.0.1:$port"
rss() { awk '/VmRSS/ {print $2}' "/proc/$serveur_pid/status"; }
jeton=$(curl -s -X POST "$base/api/wifi/login" -d '{"identifiant":"banc","pin_hash_hex":"pin-banc","device_label":"banc"}' |
  sed -E 's/.*"token":"([0-9a-f]{64})".*/\1/')
export JETON=$jeton
curl -s -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot" -o "$tmp/snapshot.json"
echo "Snapshot : 5 tables x 2000 fiches, $(stat -c %s "$tmp/snapshot.json") octets ; mémoire au départ $(rss) Ko"

chiffres() {  # wrk output -> "N req/s, p99 X"
  awk '/Requests\/sec/ {r=$2} /^ +99%/ {p=$2} /Non-2xx/ {e=$NF} /Socket errors/ {s=$0}
       END {printf "%10s req/s   p99 %-9s %s %s\n", r, p, (e ? "non-2xx " e : ""), s}'
}

echo "== Débit (wrk, 2 fils, 50 connexions, ${duree} s)"
printf '%-34s' "LAN /api/wifi/info";     wrk -t2 -c50 -d"${duree}s" --latency "$base/api/wifi/info" | chiffres
printf '%-34s' "LAN /api/wifi/snapshot"; wrk -t2 -c50 -d"${duree}s" --latency -s "$ici/jeton.lua" "$base/api/wifi/snapshot" | chiffres
echo "   mémoire $(rss) Ko"

mkdir -p "$tmp/www"
cp "$tmp/snapshot.json" "$tmp/www/snapshot.json"
nginx_port=$((port + 1000))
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
printf '%-34s' "nginx snapshot.json (référence)"; wrk -t2 -c50 -d"${duree}s" --latency "http://127.0.0.1:$nginx_port/snapshot.json" | chiffres
# One snapshot to a phone on the shop's Wi-Fi: gzip bytes on the wire and the time to deliver
# them through a client throttled to 20 Mbit/s (2.5 MB/s).
livraison() {  # url [auth header] -> "bytes octets, s"
  curl -s -o /dev/null --compressed --limit-rate 2500K -w '%{size_download} octets sur le fil, %{time_total} s' "$@"
}
echo "== Un snapshot en gzip à 20 Mbit/s"
printf '%-34s%s\n' "LAN /api/wifi/snapshot" "$(livraison -H "Authorization: Bearer $jeton" "$base/api/wifi/snapshot")"
printf '%-34s%s\n' "nginx gzip (référence)" "$(livraison "http://127.0.0.1:$nginx_port/snapshot.json")"
kill "$nginx_pid"; wait "$nginx_pid" 2>/dev/null || true; nginx_pid=""

echo "== Mutations mixtes, 50 clients, ${duree} s : ~200/s cadencées, puis sans pause (sync disque avant chaque 200)"
acceptees=0
for delai in ${DELAI_MS:-230} 0; do
  PREFIXE=$delai DELAI_MS=$delai wrk -t2 -c50 -d"${duree}s" --latency -s "$ici/mutations.lua" "$base/api/wifi/mutate" >"$tmp/mutations.out"
  printf '%-34s' "pause ${delai} ms par client"; chiffres <"$tmp/mutations.out"
  a=$(awk '/^ACCEPTEES/ {print $2}' "$tmp/mutations.out")
  r=$(awk '/^REFUSEES/ {print $2}' "$tmp/mutations.out")
  acceptees=$((acceptees + a))
  echo "   acceptées $a, refusées $r ; mémoire $(rss) Ko"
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
echo "   mémoire $(rss) Ko"

echo "== 1 000 connexions inactives ouvertes, puis un nouveau client"
muettes=()
for _ in $(seq 1000); do exec {fd}<>"/dev/tcp/127.0.0.1/$port"; muettes+=("$fd"); done
temps=$(curl -s -o /dev/null -w '%{time_total}' --max-time 30 "$base/api/wifi/info")
echo "   nouveau client servi en ${temps} s (objectif < 6 s) avec ${#muettes[@]} connexions inactives ouvertes"
for fd in "${muettes[@]}"; do exec {fd}>&-; done
sleep 1
echo "   mémoire après les connexions inactives $(rss) Ko"

echo "== 200 corps de 4 Mio inachevés, puis un nouveau client"
python3 - "$port" "$serveur_pid" <<'PY'
import socket, sys, time
port, pid = int(sys.argv[1]), sys.argv[2]
socks = []
for _ in range(200):
    s = socket.create_connection(("127.0.0.1", port))
    s.sendall(b"POST /api/wifi/mutate HTTP/1.1\r\nContent-Length: 4194304\r\n\r\n")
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
sleep 1
echo "   nouveau client servi en ${temps} s ; mémoire après le flot $(rss) Ko"

sleep 3  # one more pull by the owner's loop
kill -TERM "$serveur_pid"; wait "$serveur_pid" || true; serveur_pid=""
tirees=$(awk '/^TIREES/ {print $2}' "$tmp/serveur.out")
echo "== Bilan"
# Answers still in flight when wrk stops are accepted by the service but not counted by wrk.
perdues=$((acceptees > tirees ? acceptees - tirees : 0))
echo "   mutations acceptées (200 vus par wrk) : $acceptees ; tirées par le propriétaire : $tirees ; perdues : $perdues"
echo "   mémoire en fin de course : $(awk '/^RSS_KO/ {print $2}' "$tmp/serveur.out") Ko"
