import { base } from './base';
import { versionEnregistrement } from './enveloppe';
import { executerAvecDelai } from './delai';
import { executer } from './erreurs';
import { ErreurStockage } from './erreurs';
import { enregistrerFiche } from './fiches';
import { ajouterJournal } from './journal';
import type { EntreeJournal } from './journal-chaine';
import type { FicheStockee } from './types';
import { nouvelUuid } from './uuid';
import type { Fiche } from '../definitions/types';

/** A record to save; an existing one carries the version it was read at, checked before anything is written. */
export interface EcritureEnsemble {
  table: string;
  fiche: Fiche;
}

/** A record changed since it was read: nothing was written. */
export class DonneesChangees extends ErreurStockage {
  override name = 'DonneesChangees';
  constructor() {
    super('Ces fiches ont été modifiées entre-temps : rien n’a été enregistré, vérifiez les montants et recommencez.');
  }
}

/** The day's close asked twice: the first one stands. */
export class JourneeDejaCloturee extends ErreurStockage {
  override name = 'JourneeDejaCloturee';
  constructor(readonly cloture: EntreeJournal) {
    super(`Journée déjà clôturée le ${cloture.horodatage.replace('T', ' ').slice(0, 16)} par ${cloture.utilisateur}.`);
  }
}

async function ecrire(ecritures: readonly EcritureEnsemble[], utilisateur: string, cause?: string): Promise<FicheStockee[]> {
  const db = base();
  const stockees = await Promise.all(
    ecritures.map((e) => (e.fiche.id ? db.tableModule(e.table).get(String(e.fiche.id)) : Promise.resolve(undefined))),
  );
  ecritures.forEach((e, i) => {
    const lue = versionEnregistrement(e.fiche.version_enregistrement);
    if (lue !== undefined && versionEnregistrement(stockees[i]?.version_enregistrement) !== lue) throw new DonneesChangees();
  });
  const debut = Date.now();
  const faites: FicheStockee[] = [];
  for (let i = 0; i < ecritures.length; i++) {
    const { table, fiche } = ecritures[i]!;
    // A new operation each: the records read carry the identifier of their last save.
    const maintenant = new Date(debut + i).toISOString();
    faites.push(await enregistrerFiche(table, { ...fiche, op_uuid: nouvelUuid() }, utilisateur, false, { maintenant, cause }));
  }
  return faites;
}

/**
 * Saves several records of several tables in one transaction, each a normal versioned, journaled
 * save (`cause` written after its version): all of them or none. Used where one payment changes
 * documents and the cash book together.
 */
export function enregistrerEnsemble(ecritures: readonly EcritureEnsemble[], utilisateur: string, cause?: string): Promise<FicheStockee[]> {
  return executerAvecDelai(async () => {
    const db = base();
    const tables = [...new Set(ecritures.map((e) => e.table))].map((t) => db.tableModule(t));
    return db.transaction('rw', [...tables, db.journal, db.meta], () => ecrire(ecritures, utilisateur, cause));
  });
}

/** The closes written so far, in journal order. */
export function lireClotures(): Promise<EntreeJournal[]> {
  return executer(async () => (await base().journal.where('action').equals('CLOTURE_CAISSE').toArray()).sort((a, b) => (a.sequence ?? 0) - (b.sequence ?? 0)));
}

/** The journal from an entry on (that entry included), in its order. */
export function lireJournalDepuis(entree: Pick<EntreeJournal, 'sequence' | 'horodatage'>): Promise<EntreeJournal[]> {
  return executer(() =>
    entree.sequence !== undefined
      ? base().journal.where('sequence').aboveOrEqual(entree.sequence).sortBy('sequence')
      : base().journal.where('horodatage').aboveOrEqual(entree.horodatage).sortBy('horodatage'),
  );
}

export interface DemandeCloture {
  cible: string;
  /** The close's details from the earlier closes' details (their running total goes on). */
  details: (precedents: readonly EntreeJournal[]) => string;
  /** The cash-book record of a difference, when there is one. */
  ecart?: EcritureEnsemble;
}

/**
 * Closes a day once: in one transaction, refuses a day already closed, writes the difference's
 * record (a normal save) and then the "CLOTURE_CAISSE" entry, so that the chain holds both.
 */
export function cloturerJournee(demande: DemandeCloture, utilisateur: string): Promise<EntreeJournal> {
  return executerAvecDelai(async () => {
    const db = base();
    const tables = demande.ecart ? [db.tableModule(demande.ecart.table)] : [];
    return db.transaction('rw', [...tables, db.journal, db.meta], async () => {
      const precedentes = (await db.journal.where('action').equals('CLOTURE_CAISSE').toArray()).sort((a, b) => (a.sequence ?? 0) - (b.sequence ?? 0));
      const meme = precedentes.find((e) => e.cible === demande.cible);
      if (meme) throw new JourneeDejaCloturee(meme);
      if (demande.ecart) await ecrire([demande.ecart], utilisateur);
      return ajouterJournal(utilisateur, 'CLOTURE_CAISSE', demande.cible, demande.details(precedentes));
    });
  });
}
