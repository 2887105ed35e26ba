#!/usr/bin/env bash
# The Debian package as an administrator uses it: build it, validate it and its desktop files,
# install it with apt-get, run the installed `ferrolia` through WebDriver, remove it and check that
# the user's data stays. It installs into the system, so it runs only in CI (CI=true, as root) or
# when asked (FERROLIA_PAQUET=1); on a developer's machine it is skipped.
source "$(dirname "$0")/lib.sh"
cd "$(dirname "$0")/../.."

if [ "${CI:-}" != true ] && [ "${FERROLIA_PAQUET:-}" != 1 ]; then
  echo "Suite ignorée : elle installe un paquet dans le système (CI=true ou FERROLIA_PAQUET=1 pour la lancer)."
  report 0 0
  exit 0
fi

passed=0
failed=0
check() {
  local nom=$1
  shift
  if "$@"; then
    echo "ok   $nom"
    passed=$((passed + 1))
  else
    echo "ÉCHEC $nom"
    failed=$((failed + 1))
  fi
}
fin() { report "$passed" "$failed"; [ "$failed" -eq 0 ]; exit; }

if [ "$(id -u)" -ne 0 ]; then
  echo "Cette suite installe et retire le paquet : lancez-la en root." >&2
  failed=1
  fin
fi

version=$(sed -nE 's/^project\(ferrolia VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)
paquet="$PWD/build/paquets/ferrolia_${version}_$(dpkg --print-architecture).deb"
essai=$(mktemp -d "${TMPDIR:-/tmp}/ferrolia-paquet-XXXXXX")
ensure_display
trap 'stop_display; rm -rf "$essai"' EXIT

# --- Build ----------------------------------------------------------------------------------
rm -f "$paquet"
construire() { cmake --build build --target package >"$essai/cpack.log" 2>&1 || { cat "$essai/cpack.log"; false; }; }
check "le paquet se construit (cmake --build build --target package)" construire
if [ ! -f "$paquet" ]; then
  echo "Paquet introuvable : $paquet" >&2
  failed=$((failed + 1))
  fin
fi

depend_de() { dpkg-deb --field "$paquet" Depends | tr ',' '\n' | grep -Eq "^ *$1( |$)"; }
dependances_lues() { depend_de libwebkit2gtk-4.1-0 && depend_de libgtk-3-0 && depend_de libc6; }
check "les dépendances sont lues dans l'exécutable (shlibdeps)" dependances_lues
attendus=(
  ./usr/bin/ferrolia
  ./usr/share/applications/com.zelvar.ferrolia.desktop
  ./usr/share/metainfo/com.zelvar.ferrolia.metainfo.xml
  ./usr/share/icons/hicolor/scalable/apps/com.zelvar.ferrolia.svg
  ./usr/share/icons/hicolor/48x48/apps/com.zelvar.ferrolia.png
  ./usr/share/icons/hicolor/128x128/apps/com.zelvar.ferrolia.png
  ./usr/share/icons/hicolor/256x256/apps/com.zelvar.ferrolia.png
)
fichiers_presents() {
  local contenu f
  contenu=$(dpkg-deb --contents "$paquet" | awk '{print $6}')
  for f in "${attendus[@]}"; do grep -qxF "$f" <<<"$contenu" || { echo "absent : $f"; return 1; }; done
}
check "le paquet contient l'exécutable, l'entrée de menu, les métadonnées et les icônes" fichiers_presents
check "lintian ne relève aucune erreur" lintian --fail-on error "$paquet"

# --- Install --------------------------------------------------------------------------------
check "apt-get install ./ferrolia_${version}_….deb" \
  env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$paquet"
check "ferrolia est sur le PATH" test "$(command -v ferrolia)" = /usr/bin/ferrolia
check "l'entrée de menu installée est valide" desktop-file-validate /usr/share/applications/com.zelvar.ferrolia.desktop
check "les métadonnées AppStream installées sont valides" \
  appstreamcli validate --no-net /usr/share/metainfo/com.zelvar.ferrolia.metainfo.xml

# --- The installed program in its window ---------------------------------------------------
export FERROLIA_ESSAI_HOME="$essai/home"
mkdir -p "$FERROLIA_ESSAI_HOME"
export DBUS_SESSION_BUS_ADDRESS=disabled: NO_AT_BRIDGE=1
rapport="$essai/vitest.json"
npx vitest run --config vitest.e2e.config.ts tests/e2e/paquet --reporter=default --reporter=json --outputFile.json="$rapport"
report_vitest "$rapport"
read -r p f < "$FERROLIA_RESULTS/$suite_name"
passed=$((passed + p))
failed=$((failed + f))

# --- Removal keeps the user's data ----------------------------------------------------------
donnees="$FERROLIA_ESSAI_HOME/.local/share/com.zelvar.ferrolia"
etat="$FERROLIA_ESSAI_HOME/.local/share/ZELVAR/com.zelvar.ferrolia"
check "la fenêtre a écrit ses données dans le dossier de l'utilisateur" test -d "$donnees"
check "apt-get remove ferrolia" env DEBIAN_FRONTEND=noninteractive apt-get remove -y -q ferrolia
check "le programme est retiré" test ! -e /usr/bin/ferrolia
# The LAN state is an image (wifi_state.json) and the changes since (wifi_state.journal).
donnees_gardees() { [ -d "$donnees" ] && [ -n "$(ls -A "$donnees")" ] && { [ -f "$etat/wifi_state.json" ] || [ -f "$etat/wifi_state.journal" ]; }; }
check "le dossier de données et l'état du service Wi-Fi restent après la désinstallation" donnees_gardees
# Leaves the machine as it was: no trace of the package in dpkg's database.
env DEBIAN_FRONTEND=noninteractive apt-get purge -y -q ferrolia >/dev/null 2>&1 || true
fin
