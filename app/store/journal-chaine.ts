import { sha256Hex } from './sha256';

/** Every action the system journals. */
export const ACTIONS_JOURNAL = [
  'CREATION',
  'MODIFICATION',
  'SUPPRESSION_GROUPEE',
  'SYNC_TOMBSTONES',
  'SYNC_PAQUET',
  'CONFLIT_RESOLU_LOCAL',
  'CONFLIT_RESOLU_DISTANT',
  'GENERATION_EXEMPLES',
  'EFFACEMENT_EXEMPLES',
  'RESTAURATION_SAUVEGARDE',
  'INITIALISATION',
  'MAJ_PARAMETRES',
  'DEMARRAGE_WIFI_LOCAL',
  'ARRET_WIFI_LOCAL',
  'AJOUT_COLLABORATEUR',
  'REACTIVATION_COLLAB',
  'REVOCATION_COLLAB',
  'REVOCATION_APPAREIL_WIFI',
  'INVITATION_VALIDEE',
] as const;

export type ActionJournal = (typeof ACTIONS_JOURNAL)[number];

export interface EntreeJournal {
  id: string;
  horodatage: string;
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
  hash_precedent: string;
  hash_courant: string;
}

export interface ResultatVerification {
  intact: boolean;
  total: number;
  anomalieIndex?: number;
}

/** `hash_precedent` of the first entry. */
export const HASH_INITIAL = '0'.repeat(64);

/** Digest of an entry: its fields joined by "|", nothing escaped. */
export function empreinteEntree(
  e: Pick<EntreeJournal, 'hash_precedent' | 'horodatage' | 'utilisateur' | 'action' | 'cible' | 'details'>,
): string {
  return sha256Hex([e.hash_precedent, e.horodatage, e.utilisateur, e.action, e.cible, e.details].join('|'));
}

/**
 * The instant of a new entry: now, but never at or before the last entry's instant. The journal is
 * ordered by `horodatage`; a clock set back or two appends in one millisecond would otherwise sort
 * an entry before its predecessor and break the chain order.
 */
export function horodatageSuivant(maintenantMs: number, dernier?: string): string {
  const precedent = dernier === undefined ? Number.NaN : Date.parse(dernier);
  const instant = Number.isNaN(precedent) ? maintenantMs : Math.max(maintenantMs, precedent + 1);
  return new Date(instant).toISOString();
}

/** Checks the chain over entries in journal order; reports only the first break. */
export function verifierChaine(entrees: readonly EntreeJournal[]): ResultatVerification {
  let attendu = HASH_INITIAL;
  for (let i = 0; i < entrees.length; i++) {
    const e = entrees[i];
    if (e.hash_precedent !== attendu || empreinteEntree(e) !== e.hash_courant) {
      return { intact: false, total: entrees.length, anomalieIndex: i };
    }
    attendu = e.hash_courant;
  }
  return { intact: true, total: entrees.length };
}
