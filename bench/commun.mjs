// Shared pieces of the page benchmarks: a loopback server for a built folder and the figures' format.
import { createServer } from 'node:http';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { build } from 'vite';

export const RACINE = resolve(import.meta.dirname, '..');
export const CHROMIUM = process.env.FERROLIA_CHROMIUM ?? '/usr/bin/chromium';
/** Headless Chromium without its background traffic, so only the page is measured. */
export const ARGUMENTS_CHROMIUM = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--no-first-run',
];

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
      // The policy lets a page sample its own stacks (the JS Self-Profiling API) to say what a long task ran.
      const entetes = { 'Content-Type': TYPES[extname(fichier)] ?? 'application/octet-stream', 'Document-Policy': 'js-profiling' };
      res.writeHead(200, entetes).end(corps);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((ok) => serveur.listen(0, '127.0.0.1', () => ok(serveur)));
}

/**
 * Builds the given HTML pages of the repository (Vite input, paths from its root) into a new
 * temporary folder and serves it on loopback. `fermer()` stops the server and removes the folder.
 * `lisible`: not minified, so that a profile names the functions.
 */
export async function servirPages(nom, entrees, { dossierPublic = false, lisible = false } = {}) {
  const dossier = await mkdtemp(join(tmpdir(), `ferrolia-banc-${nom}-`));
  const effacer = () => rm(dossier, { recursive: true, force: true });
  let serveur;
  try {
    const sortie = join(dossier, 'dist');
    await build({
      root: RACINE,
      configFile: join(RACINE, 'vite.config.ts'),
      ...(dossierPublic ? {} : { publicDir: false }),
      logLevel: 'warn',
      build: {
        outDir: sortie,
        emptyOutDir: true,
        // Readable function names for a profile of the page; the engine runs it just as fast.
        ...(lisible ? { minify: false } : {}),
        rollupOptions: {
          input: Object.fromEntries(Object.entries(entrees).map(([n, f]) => [n, join(RACINE, f)])),
          // Libraries in a chunk of their own, so that a profile tells their functions from ours.
          ...(lisible ? { output: { manualChunks: (id) => (id.includes('node_modules') ? 'bibliotheques' : undefined) } } : {}),
        },
      },
    });
    serveur = await servir(sortie);
  } catch (e) {
    await effacer();
    throw e;
  }
  return {
    dossier,
    url: `http://127.0.0.1:${serveur.address().port}/`,
    fermer: async () => {
      await new Promise((ok) => serveur.close(ok));
      await effacer();
    },
  };
}

export const mediane = (valeurs) => [...valeurs].sort((a, b) => a - b)[Math.floor(valeurs.length / 2)];
export const verdict = (valeur, objectif) =>
  valeur < objectif ? `objectif < ${objectif} ms atteint` : `OBJECTIF < ${objectif} ms MANQUÉ`;
