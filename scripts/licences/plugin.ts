/**
 * Build step: writes "licences-tierces.json" beside index.html with the notice of every package
 * that ended up in the page's files (main bundle and workers), the packages bundled inside
 * prebuilt files, their fonts, and the host's compiled-in libraries. The About screen reads it.
 */
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import type { Plugin } from 'vite';
import { dossierPaquet, noticesPolices, paquetsDeCarte, rassembler } from './rassembler';

export const FICHIER_LICENCES = 'licences-tierces.json';
/** Libraries the desktop host compiles in (host/CMakeLists.txt). */
export const PAQUETS_HOTE = ['libasio-dev', 'nlohmann-json3-dev'];

interface Collecte {
  paquets: Set<string>;
  polices: Set<string>;
}

function collecter(collecte: Collecte, racineModules: string, bundle: Record<string, { type: string; moduleIds?: string[] }>) {
  for (const sortie of Object.values(bundle)) {
    for (const id of sortie.moduleIds ?? []) {
      const fichier = id.split('?')[0];
      if (fichier.startsWith('\0') || !fichier.includes('/node_modules/') || !existsSync(fichier)) continue;
      const dossier = dossierPaquet(fichier);
      if (!dossier) continue;
      collecte.paquets.add(dossier);
      for (const inclus of paquetsDeCarte(fichier, racineModules)) collecte.paquets.add(inclus);
      if (/vfs_fonts\.js$/.test(fichier)) collecte.polices.add(fichier);
    }
  }
}

/** Two plugins sharing one collection: one for the worker bundles (built first), one for the page. */
export function licencesTierces(racine = process.cwd()): { page: Plugin; worker: Plugin } {
  const racineModules = resolve(racine, 'node_modules');
  const collecte: Collecte = { paquets: new Set(), polices: new Set() };
  const worker: Plugin = {
    name: 'ferrolia:licences-worker',
    apply: 'build',
    generateBundle(_, bundle) {
      collecter(collecte, racineModules, bundle as never);
    },
  };
  const page: Plugin = {
    name: 'ferrolia:licences',
    apply: 'build',
    generateBundle(_, bundle) {
      collecter(collecte, racineModules, bundle as never);
      const notices = rassembler(collecte.paquets, PAQUETS_HOTE);
      for (const vfs of collecte.polices) notices.push(...noticesPolices(vfs));
      this.emitFile({ type: 'asset', fileName: FICHIER_LICENCES, source: `${JSON.stringify(notices, null, 2)}\n` });
    },
  };
  return { page, worker };
}

export const cheminLicences = (dist: string) => join(dist, FICHIER_LICENCES);
