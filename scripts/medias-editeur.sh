#!/bin/sh
# Makes the publisher's PNG pictures (logo, signature, stamp) from their SVG sources, transparent
# background kept, at the sizes the certificates expect. Run after changing a source; the PNGs are
# committed so that building the page needs no SVG renderer.
set -eu
cd "$(dirname "$0")/../assets/medias/editeur"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert manquant : apt-get install -y librsvg2-bin" >&2; exit 1; }
rsvg-convert -w 292 -h 147 -o logo-editeur.png logo-editeur.svg
rsvg-convert -w 460 -h 356 -o signature-editeur.png signature-editeur.svg
rsvg-convert -w 440 -h 442 -o cachet-editeur.png cachet-editeur.svg
