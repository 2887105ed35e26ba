/**
 * A closed day as the journal keeps it: the close's figures and the running total of every closed
 * day in the details of its "CLOTURE_CAISSE" entry, and the changes the day's records received after
 * it, read back from the journal. Pure.
 */
import type { Fiche } from '../definitions/types';
import type { ChiffresCloture } from './cloture';
import { texte, type RolesJournee } from './retenues';
import type { TablesParRole } from './reglements';

export const ACTION_CLOTURE = 'CLOTURE_CAISSE';
export const ACTION_RELANCE = 'RELANCE_CREDIT';

/** Who may close the day. */
export const ROLES_CLOTURE: readonly string[] = ['proprietaire', 'gestionnaire'];

export const cibleCloture = (jour: string) => `cloture:${jour}`;

export interface BilanCloture extends ChiffresCloture {
  especesComptees: number;
  /** Counted less expected: negative when cash is missing. */
  ecart: number;
  /** What came in over every day closed so far, this one included. */
  cumulEncaisse: number;
  joursClotures: number;
}

export function bilanCloture(chiffres: ChiffresCloture, especesComptees: number, precedents: readonly BilanCloture[]): BilanCloture {
  return {
    ...chiffres,
    especesComptees,
    ecart: especesComptees - chiffres.especesAttendues,
    cumulEncaisse: precedents.reduce((s, b) => s + b.totalEncaisse, 0) + chiffres.totalEncaisse,
    joursClotures: precedents.length + 1,
  };
}

export const detailsCloture = (b: BilanCloture) => JSON.stringify(b);

/** The figures of a close's journal entry; an entry that is not one reads as nothing. */
export function lireBilan(details: unknown): BilanCloture | undefined {
  try {
    const b = JSON.parse(String(details)) as BilanCloture;
    return b && typeof b.jour === 'string' && typeof b.totalEncaisse === 'number' ? b : undefined;
  } catch {
    return undefined;
  }
}

/** The fields of a journal entry read here. */
export interface EntreeLue {
  horodatage: string;
  utilisateur: string;
  action: string;
  cible: string;
  details: string;
}

/** The day's close's own record: the cash-book difference, written with it. */
export function libelleEcart(jour: string): string {
  return `Écart de caisse du ${jour}`;
}

/**
 * Entries after the close (the journal in its order) that created or changed a sale or a cash-book
 * record of the closed day, as that record stands now.
 */
export function modificationsApresCloture(
  journal: readonly EntreeLue[],
  jour: string,
  fiches: ReadonlyMap<string, Fiche>,
  roles: RolesJournee,
  tables: TablesParRole,
): EntreeLue[] {
  const i = journal.findIndex((e) => e.action === ACTION_CLOTURE && e.cible === cibleCloture(jour));
  if (i < 0) return [];
  const dateDe = (cible: string): string | undefined => {
    const [table] = cible.split(':');
    const f = fiches.get(cible);
    if (!f) return undefined;
    if (table === tables.ventes) return texte(f[roles.ventes.date]);
    if (table === tables.caisse) return texte(f[roles.caisse.date]);
    return undefined;
  };
  return journal.slice(i + 1).filter((e) => (e.action === 'CREATION' || e.action === 'MODIFICATION') && dateDe(e.cible) === jour);
}

export function texteModification(e: EntreeLue): string {
  return `${e.horodatage.replace('T', ' ').slice(0, 19)} · ${e.utilisateur} · ${e.action} · ${e.cible}`;
}
