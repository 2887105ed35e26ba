import type { ChampModule, Fiche, ModuleEspace } from '../types';
import {
  decouperLignes,
  ErreurCsv,
  lireNombreImport,
  parserLigneCsv,
  retirerProtectionFormule,
  separateurDe,
} from './lecture';

export const MESSAGE_CSV_VIDE = 'Le fichier CSV ne contient aucune donnée à importer.';
export const MESSAGE_CSV_ILLISIBLE =
  "Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.";

const NUMERIQUES = new Set(['entier', 'decimal', 'montant']);

/** Column index → field, for every header cell that names a field by key or by full label (any case). */
export function associerEntetes(
  entetes: readonly string[],
  champs: readonly ChampModule[],
): Map<number, ChampModule> {
  const associes = new Map<number, ChampModule>();
  entetes.forEach((entete, i) => {
    const e = entete.toLowerCase();
    const champ = champs.find((c) => c.cle.toLowerCase() === e || c.libelle.toLowerCase() === e);
    if (champ) associes.set(i, champ);
  });
  return associes;
}

/** Computed fields recomputed, empty fields with an automatic value filled, in definition order. */
export function completerFiche(champs: readonly ChampModule[], fiche: Fiche): Fiche {
  for (const champ of champs) {
    if (champ.type === 'calcule' && champ.calcule) fiche[champ.cle] = champ.calcule(fiche);
    else if (champ.auto) {
      const v = fiche[champ.cle];
      if (v === undefined || v === null || v === '') fiche[champ.cle] = champ.auto();
    }
  }
  return fiche;
}

export type ResultatLecture = { ok: true; fiches: Fiche[] } | { ok: false; message: string };

export interface FichierPrepare {
  ok: true;
  /** Data lines (the header removed), quoted line breaks kept inside their line. */
  lignes: string[];
  separateur: string;
  colonnes: Map<number, ChampModule>;
}

/**
 * Splits the file and matches its header; refuses it as a whole when it is malformed, empty
 * or names none of the module's fields (importing it would only create empty records).
 */
export function preparerImport(
  module: Pick<ModuleEspace, 'champs'>,
  contenu: string,
): FichierPrepare | { ok: false; message: string } {
  let lignes: string[];
  try {
    lignes = decouperLignes(contenu.replace(/^\uFEFF/, ''));
  } catch (e) {
    if (e instanceof ErreurCsv) return { ok: false, message: MESSAGE_CSV_ILLISIBLE };
    throw e;
  }
  if (lignes.length < 2) return { ok: false, message: MESSAGE_CSV_VIDE };
  const separateur = separateurDe(lignes[0]);
  const colonnes = associerEntetes(parserLigneCsv(lignes[0], separateur), module.champs);
  if (colonnes.size === 0) return { ok: false, message: MESSAGE_CSV_ILLISIBLE };
  return { ok: true, lignes: lignes.slice(1), separateur, colonnes };
}

/** One new record from one data line. */
export function ficheDeLigne(
  module: Pick<ModuleEspace, 'champs'>,
  fichier: Pick<FichierPrepare, 'separateur' | 'colonnes'>,
  ligne: string,
): Fiche {
  const cellules = parserLigneCsv(ligne, fichier.separateur);
  const fiche: Fiche = { est_exemple: false };
  for (const [i, champ] of fichier.colonnes) {
    if (i >= cellules.length) continue;
    const cellule = retirerProtectionFormule(cellules[i]);
    fiche[champ.cle] = NUMERIQUES.has(champ.type) ? lireNombreImport(cellule) : cellule;
  }
  return completerFiche(module.champs, fiche);
}

/** The whole file as new records, all of them read before anything is saved. */
export function lireFichesCsv(module: Pick<ModuleEspace, 'champs'>, contenu: string): ResultatLecture {
  const fichier = preparerImport(module, contenu);
  if (!fichier.ok) return fichier;
  return { ok: true, fiches: fichier.lignes.map((l) => ficheDeLigne(module, fichier, l)) };
}

/** Strict UTF-8 reading: invalid bytes make the file unreadable rather than silently altered. */
export function decoderUtf8(octets: ArrayBuffer | Uint8Array): string | null {
  try {
    return new TextDecoder('utf-8', { fatal: true }).decode(octets);
  } catch {
    return null;
  }
}
