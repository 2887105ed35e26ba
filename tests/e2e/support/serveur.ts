import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';

/** The built page under test: FERROLIA_DIST, else the repository's dist/. */
export const dossierDist = resolve(process.env.FERROLIA_DIST ?? join(import.meta.dirname, '../../../dist'));

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.ttf': 'font/ttf',
  '.woff2': 'font/woff2',
  '.map': 'application/json',
};

export interface ServeurStatique {
  url: string;
  fermer(): Promise<void>;
}

/** Answers a request itself (true) or leaves it to the file server (false). */
export type RoutesSupplementaires = (req: IncomingMessage, res: ServerResponse) => Promise<boolean>;

/**
 * Serves a built page folder on loopback, on a free port, the way a plain web server would; `routes`
 * may answer some requests first (a stand-in for a service's API).
 */
export async function servirDist(dossier = dossierDist, routes?: RoutesSupplementaires): Promise<ServeurStatique> {
  const racine = resolve(dossier);
  const server: Server = createServer(async (req, res) => {
    if (routes && (await routes(req, res))) return;
    const chemin = decodeURIComponent(new URL(req.url ?? '/', 'http://x').pathname);
    let fichier = normalize(join(racine, chemin));
    if (!fichier.startsWith(racine + sep) && fichier !== racine) {
      res.writeHead(403).end();
      return;
    }
    try {
      if ((await stat(fichier)).isDirectory()) fichier = join(fichier, 'index.html');
    } catch {
      // Unknown paths fall back to the single page, as the application's routes live in the page.
      fichier = join(racine, 'index.html');
    }
    try {
      const corps = await readFile(fichier);
      res.writeHead(200, {
        'Content-Type': TYPES[extname(fichier)] ?? 'application/octet-stream',
        'Cache-Control': 'no-store',
      });
      res.end(corps);
    } catch {
      res.writeHead(404).end();
    }
  });
  await new Promise<void>((ok) => server.listen(0, '127.0.0.1', ok));
  const adresse = server.address();
  const port = typeof adresse === 'object' && adresse ? adresse.port : 0;
  return {
    url: `http://127.0.0.1:${port}/`,
    fermer: () => new Promise<void>((ok) => server.close(() => ok())),
  };
}
