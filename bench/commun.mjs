// Shared pieces of the page benchmarks: a loopback server for a built folder and the figures' format.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

export const CHROMIUM = process.env.FERROLIA_CHROMIUM ?? '/usr/bin/chromium';

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.css': 'text/css' };

/** Serves a built folder on a free loopback port; a path ending in "/" means its index.html. */
export function servir(dossier) {
  const serveur = createServer(async (req, res) => {
    let chemin = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
    if (chemin.endsWith('/')) chemin += 'index.html';
    const fichier = normalize(join(dossier, chemin));
    if (!fichier.startsWith(dossier + sep)) return res.writeHead(403).end();
    try {
      const corps = await readFile(fichier);
      res.writeHead(200, { 'Content-Type': TYPES[extname(fichier)] ?? 'application/octet-stream' }).end(corps);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => serveur.listen(0, '127.0.0.1', () => ok(serveur)));
}

export const mediane = (valeurs) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];
export const verdict = (valeur, objectif) =>
  valeur < objectif ? `objectif < ${objectif} ms atteint` : `OBJECTIF < ${objectif} ms MANQUÉ`;
