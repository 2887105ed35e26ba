import { sha256Hex } from '../crypto/sha256';
import { ceder } from '../plateforme/ceder';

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
  'RELANCE_CREDIT',
  'CLOTURE_CAISSE',
] as const;

export type ActionJournal = (typeof ACTIONS_JOURNAL)[number];

export interface EntreeJournal {
  id: string;
  /** The clock's time at the append, as it was: it may run backwards after a clock was put right. */
  horodatage: string;
  /**
   * The journal's order: one more than the entry before. Not part of the digest, so entries written
   * before it existed verify as they did; the chain's links already forbid reordering.
   */
  sequence?: number;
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
  /** Positions (from 0) of the entries dated before the entry preceding them: the clock went back. */
  horlogeReculee?: number[];
}

/** `hash_precedent` of the first entry. */
export const HASH_INITIAL = '0'.repeat(64);

/** Digest of an entry: its fields joined by "|", nothing escaped. */
export function empreinteEntree(
  e: Pick<EntreeJournal, 'hash_precedent' | 'horodatage' | 'utilisateur' | 'action' | 'cible' | 'details'>,
): string {
  return sha256Hex([e.hash_precedent, e.horodatage, e.utilisateur, e.action, e.cible, e.details].join('|'));
}

/** The place of a new entry after `dernier`, the journal's last. */
export function sequenceSuivante(dernier?: Pick<EntreeJournal, 'sequence'>): number {
  return (dernier?.sequence ?? 0) + 1;
}

/** Whether `entree` is dated before `precedente`, the entry before it in journal order. */
export function horlogeReculee(entree: Pick<EntreeJournal, 'horodatage'>, precedente: Pick<EntreeJournal, 'horodatage'> | undefined): boolean {
  if (!precedente) return false;
  const avant = Date.parse(precedente.horodatage);
  const instant = Date.parse(entree.horodatage);
  return !Number.isNaN(avant) && !Number.isNaN(instant) && instant < avant;
}

/**
 * The chain checked entry after entry, over as many calls as the entries come in (a journal read
 * page by page, hashed slice by slice). Stops at the first break.
 */
export class SuiviChaine {
  /** Entries checked so far (the position of the next one). */
  position = 0;
  /** Position of the first bad entry, once found. */
  rupture: number | undefined;
  /** Positions of the entries checked so far that are dated before their predecessor. */
  readonly reculs: number[] = [];
  private attendu = HASH_INITIAL;
  private precedente: EntreeJournal | undefined;

  /** Checks entries [debut, fin) of `entrees`, the next ones in journal order. */
  suivre(entrees: readonly EntreeJournal[], debut = 0, fin = entrees.length): void {
    for (let i = debut; i < fin && this.rupture === undefined; i++) {
      const e = entrees[i];
      if (e.hash_precedent !== this.attendu || empreinteEntree(e) !== e.hash_courant) {
        this.rupture = this.position;
        return;
      }
      if (horlogeReculee(e, this.precedente)) this.reculs.push(this.position);
      this.attendu = e.hash_courant;
      this.precedente = e;
      this.position++;
    }
  }

  resultat(total: number): ResultatVerification {
    const r: ResultatVerification = this.rupture === undefined ? { intact: true, total } : { intact: false, total, anomalieIndex: this.rupture };
    if (this.reculs.length > 0) r.horlogeReculee = [...this.reculs];
    return r;
  }
}

/** Checks the chain over entries in journal order; reports only the first break. */
export function verifierChaine(entrees: readonly EntreeJournal[]): ResultatVerification {
  const suivi = new SuiviChaine();
  suivi.suivre(entrees);
  return suivi.resultat(entrees.length);
}

const ENTREES_PAR_MESURE = 32;

/**
 * Feeds `entrees` to `suivi` in slices of about `budgetMs` of work with a turn of the event loop
 * between them: ten thousand entries take a few hundred milliseconds of hashing, which in one piece
 * would freeze the page.
 */
export async function suivreParTranches(
  suivi: SuiviChaine,
  entrees: readonly EntreeJournal[],
  budgetMs = 25,
  pause: () => Promise<void> = ceder,
): Promise<void> {
  let debutTranche = performance.now();
  for (let i = 0; i < entrees.length && suivi.rupture === undefined; i += ENTREES_PAR_MESURE) {
    if (performance.now() - debutTranche > budgetMs) {
      await pause();
      debutTranche = performance.now();
    }
    suivi.suivre(entrees, i, Math.min(i + ENTREES_PAR_MESURE, entrees.length));
  }
}

/** The same check as `verifierChaine`, in slices that leave the event loop its turns. */
export async function verifierChaineParTranches(
  entrees: readonly EntreeJournal[],
  budgetMs = 25,
  pause: () => Promise<void> = ceder,
): Promise<ResultatVerification> {
  const suivi = new SuiviChaine();
  await suivreParTranches(suivi, entrees, budgetMs, pause);
  return suivi.resultat(entrees.length);
}

/**
 * The tail as last recorded outside the journal: the number of entries and the digest of the last
 * one, written after each append has committed. It may lag behind the journal (the write after the
 * commit never happened, or local storage lost it), never run ahead of it.
 */
export interface AncreJournal {
  total: number;
  hash: string;
}

/**
 * The position the anchor shows missing or different, given the journal's length and the digest of
 * its entry at the anchored position: the first missing one when the journal is shorter than the
 * anchor (its last entries were removed), the anchored one when that entry now carries another
 * digest (the chain was rewritten). Undefined when the anchor agrees.
 */
export function ecartAncre(total: number, hashALaPosition: string | undefined, ancre: AncreJournal): number | undefined {
  if (ancre.total > total) return total;
  return hashALaPosition === ancre.hash ? undefined : ancre.total - 1;
}
