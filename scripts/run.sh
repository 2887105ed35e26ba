#!/usr/bin/env bash
# Installs what is missing, builds, and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install.sh
scripts/build.sh
if [ -x build/host/ferrolia ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Aucun affichage graphique n'est disponible (DISPLAY et WAYLAND_DISPLAY sont vides) : la fenêtre de ZELVAR Ferrolia ne peut pas s'ouvrir." >&2
    exit 1
  fi
  exec build/host/ferrolia
fi
port="${PORT:-5173}"
echo "Application servie pour un navigateur sur http://127.0.0.1:${port}/ (Ctrl+C pour arrêter)."
exec npx vite preview --host 127.0.0.1 --port "$port" --strictPort
