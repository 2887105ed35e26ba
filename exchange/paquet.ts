import { TABLES_MODULES } from '../app/definitions/modules';
import type { ContenuPaquet, FicheStockee, Tombstone } from '../app/store';
import { MESSAGES_ECHANGE } from './messages';
import { estFicheIdentifiee, estObjet, versionPlusRecente, type Verification } from './verifications';

/** The sync package file; key order is the file's order. */
export interface PaquetSync {
  version_format: 1;
  appareil_emetteur: string;
  genere_le: string;
  tables: Record<string, FicheStockee[]>;
  tombstones: Tombstone[];
}

/** Every module table in definition order, training records left out, and the whole tombstone list. */
export function construirePaquet(
  tables: Readonly<Record<string, readonly FicheStockee[]>>,
  tombstones: readonly Tombstone[],
  appareil: string,
  maintenant: Date,
): PaquetSync {
  const contenu: Record<string, FicheStockee[]> = {};
  for (const table of TABLES_MODULES) contenu[table] = (tables[table] ?? []).filter((f) => f.est_formation !== true);
  return {
    version_format: 1,
    appareil_emetteur: appareil,
    genere_le: maintenant.toISOString(),
    tables: contenu,
    tombstones: [...tombstones],
  };
}

export function textePaquet(paquet: PaquetSync): string {
  return JSON.stringify(paquet, null, 2);
}

export function nomFichierPaquet(instantMs: number): string {
  return `sync-frl-${instantMs}.json`;
}

function estTombstone(v: unknown): v is Tombstone {
  return (
    estObjet(v) &&
    typeof v.table === 'string' &&
    typeof v.id === 'string' &&
    typeof v.deleted_at === 'string' &&
    typeof v.deleted_by === 'string'
  );
}

/**
 * Parses and checks a whole package before anything is written: a file with neither `tables` nor
 * `tombstones` (a backup chosen by mistake), a record without `id` or a malformed tombstone refuse
 * the file. Tables absent from the package are skipped.
 */
export function lirePaquet(texte: string): Verification<ContenuPaquet> {
  const invalide = { ok: false as const, message: MESSAGES_ECHANGE.paquetInvalide };
  let brut: unknown;
  try {
    brut = JSON.parse(texte);
  } catch {
    return invalide;
  }
  if (!estObjet(brut)) return invalide;
  if (versionPlusRecente(brut.version_format)) return { ok: false, message: MESSAGES_ECHANGE.paquetTropRecent };
  if (brut.tables === undefined && brut.tombstones === undefined) return invalide;
  if (brut.tables !== undefined && !estObjet(brut.tables)) return invalide;
  if (brut.tombstones !== undefined && !(Array.isArray(brut.tombstones) && brut.tombstones.every(estTombstone))) {
    return invalide;
  }
  const tables: Record<string, FicheStockee[]> = {};
  const sources = (brut.tables ?? {}) as Record<string, unknown>;
  for (const table of TABLES_MODULES) {
    const fiches = sources[table];
    if (!Array.isArray(fiches)) continue;
    if (!fiches.every(estFicheIdentifiee)) return invalide;
    tables[table] = fiches as FicheStockee[];
  }
  return { ok: true, valeur: { tables, tombstones: (brut.tombstones ?? []) as Tombstone[] } };
}
