import { MODULES } from '../../../app/definitions';

/** Home counts: per module id, the records that are not training records (examples included). */
export type CompteursAccueil = Readonly<Record<string, number>>;

export function compterHorsFormation(fiches: readonly { est_formation?: unknown }[]): number {
  let n = 0;
  for (const f of fiches) if (f.est_formation !== true) n++;
  return n;
}

export function totalCompteurs(compteurs: CompteursAccueil | null): number {
  return compteurs ? Object.values(compteurs).reduce((a, b) => a + b, 0) : 0;
}

/** Counts from tables already in memory (a collaborator page counts its snapshot's tables). */
export function compteursDepuisTables(tables: Readonly<Record<string, readonly { est_formation?: unknown }[] | undefined>>): CompteursAccueil {
  return Object.fromEntries(MODULES.map((m) => [m.id, compterHorsFormation(tables[m.table] ?? [])]));
}
