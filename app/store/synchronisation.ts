import type { Table } from 'dexie';
import { MODULES, estTableModule } from '../definitions/modules';
import { base } from './base';
import { apresValidation, remplacer, retirer } from './cache';
import { ecrireParLots } from './ecritureParLots';
import { executer } from './erreurs';
import { ajouterJournal } from './journal';
import { ecrireListeTombstones, fusionnerListes, lireListeTombstones, nouvelleTombstone, suppressionApplicable } from './tombstones';
import type { FicheStockee, Tombstone } from './types';
import { nouvelUuid } from './uuid';
import { memeFiche, versionNormalisee } from './versions';

/** What a checked sync package brings: records by module table, and the sender's tombstones. */
export interface ContenuPaquet {
  tables: Readonly<Record<string, readonly FicheStockee[]>>;
  tombstones: readonly Tombstone[];
}

/** What merging one table decides: records to put as received, and conflicts to settle later. */
export interface IssueFusion<C> {
  ajoutes: readonly FicheStockee[];
  remplaces: readonly FicheStockee[];
  conflits: readonly C[];
}

/** `supprimees`: this installation's tombstones of the table by id, the package's merged in. */
export type Fusion<C> = (
  locales: readonly FicheStockee[],
  entrantes: readonly FicheStockee[],
  table: string,
  supprimees: ReadonlyMap<string, Tombstone>,
) => IssueFusion<C>;

/** How a package's records and deletions meet this installation's: the pure rules of the exchange. */
export interface ReglesImport<C> {
  fusionner: Fusion<C>;
  /** A package's tombstone of an older version than the record edited here: a conflict, nothing deleted. */
  suppressionContestee(table: string, locale: FicheStockee, tombstone: Tombstone): C;
}

export interface BilanImport<C> {
  ajoutes: number;
  remplaces: number;
  supprimes: number;
  conflits: C[];
}

/**
 * Imports a checked package in one read-write transaction: tombstones, merges (local records read
 * inside it), the tombstone list and the journal entries. A LAN mutation cannot land between the
 * read and the write, and a failure leaves the store as it was. A tombstone for a record the same
 * package carries is kept in the list but not applied: the sender still holds that record. A
 * tombstone of an older version than the local record deletes nothing and is a conflict.
 */
export function importerPaquet<C>(paquet: ContenuPaquet, utilisateur: string, regles: ReglesImport<C>): Promise<BilanImport<C>> {
  return executer(async () => {
    const db = base();
    const tables = MODULES.map((m) => db.tableModule(m.table));
    const portes = new Set<string>();
    for (const [table, fiches] of Object.entries(paquet.tables)) for (const f of fiches) portes.add(`${table}|${f.id}`);
    return db.transaction('rw', [...tables, db.meta, db.journal], async (tx) => {
      const bilan: BilanImport<C> = { ajoutes: 0, remplaces: 0, supprimes: 0, conflits: [] };
      for (const t of paquet.tombstones) {
        if (!estTableModule(t.table) || t.id === '' || portes.has(`${t.table}|${t.id}`)) continue;
        const table = db.tableModule(t.table);
        const locale = await table.get(t.id);
        if (locale === undefined) continue;
        if (!suppressionApplicable(locale, t)) {
          bilan.conflits.push(regles.suppressionContestee(t.table, locale, t));
          continue;
        }
        await table.delete(t.id);
        apresValidation(tx, t.table, retirer([t.id]));
        bilan.supprimes++;
      }
      const avant = await lireListeTombstones();
      if (paquet.tombstones.length > 0) await ecrireListeTombstones(fusionnerListes(avant, paquet.tombstones));
      // What is deleted here now: the sender's tombstones of records it still carries do not count.
      const liste = fusionnerListes(avant, paquet.tombstones.filter((t) => !portes.has(`${t.table}|${t.id}`)));
      if (bilan.supprimes > 0) await ajouterJournal(utilisateur, 'SYNC_TOMBSTONES', 'sync_locale', `nb=${bilan.supprimes}`);
      // Every table the package carries is read at once: the engine reads the next ones while the
      // page takes in the first.
      const lectures = tables.map((table) => (paquet.tables[table.name] ? table.toArray() : undefined));
      for (const lecture of lectures) lecture?.catch(() => undefined);
      for (const [i, table] of tables.entries()) {
        const entrantes = paquet.tables[table.name];
        const lecture = lectures[i];
        if (!entrantes || !lecture) continue;
        const supprimees = new Map(liste.filter((t) => t.table === table.name).map((t) => [t.id, t]));
        const issue = regles.fusionner(await lecture, entrantes, table.name, supprimees);
        const ecrites = [...issue.ajoutes, ...issue.remplaces];
        if (ecrites.length > 0) {
          // The memory copy is read again after the commit: patching it record by record costs more.
          apresValidation(tx, table.name);
          await ecrireParLots(table, ecrites);
        }
        bilan.ajoutes += issue.ajoutes.length;
        bilan.remplaces += issue.remplaces.length;
        bilan.conflits.push(...issue.conflits);
      }
      if (bilan.ajoutes + bilan.remplaces > 0) {
        await ajouterJournal(utilisateur, 'SYNC_PAQUET', 'sync_locale', `ajouts=${bilan.ajoutes};maj=${bilan.remplaces}`);
      }
      return bilan;
    });
  });
}

/** The stored record, unless it was deleted or changed since the conflict showed `vue`. */
async function relire(
  table: Table<FicheStockee, string>,
  vue: FicheStockee,
): Promise<{ stockee: FicheStockee } | Exclude<IssueResolution, { etat: 'ecrite' }>> {
  const stockee = await table.get(vue.id);
  if (!stockee) return { etat: 'supprimee' };
  if (!memeFiche(stockee, vue)) return { etat: 'changee', local: stockee };
  return { stockee };
}

export type IssueResolution =
  | { etat: 'ecrite'; fiche: FicheStockee; version: number }
  | { etat: 'changee'; local: FicheStockee }
  | { etat: 'supprimee' };

/**
 * Settles a conflict in one transaction that re-reads the stored record: when it changed since
 * the conflict was raised (`localVu`), nothing is written and the caller gets the stored record
 * back; otherwise the kept version is written as max(stored, local, distant) + 1 with its entry.
 */
export function resoudreConflit(
  table: string,
  localVu: FicheStockee,
  distant: FicheStockee,
  choix: 'local' | 'distant',
  utilisateur: string,
): Promise<IssueResolution> {
  return executer(async () => {
    const db = base();
    const tableFiches = db.tableModule(table);
    const id = localVu.id;
    return db.transaction('rw', tableFiches, db.journal, async (tx): Promise<IssueResolution> => {
      const relue = await relire(tableFiches, localVu);
      if (!('stockee' in relue)) return relue;
      const { stockee } = relue;
      const version = Math.max(versionNormalisee(stockee), versionNormalisee(localVu), versionNormalisee(distant)) + 1;
      const gardee = choix === 'local' ? localVu : distant;
      const fiche: FicheStockee = {
        ...gardee,
        id,
        version_enregistrement: version,
        op_uuid: nouvelUuid(),
        modifie_le: new Date().toISOString(),
      };
      await tableFiches.put(fiche);
      apresValidation(tx, table, remplacer(fiche));
      const action = choix === 'local' ? 'CONFLIT_RESOLU_LOCAL' : 'CONFLIT_RESOLU_DISTANT';
      await ajouterJournal(utilisateur, action, `${table}:${id}`, `version=${version}`);
      return { etat: 'ecrite', fiche, version };
    });
  });
}

/**
 * Settles a conflict between a deletion and an edit, in one transaction that re-reads the stored
 * record (`presente`, the version this installation holds now). Deleting writes its tombstone with
 * that version; keeping it writes nothing, since an edit newer than the deletion already outlives it.
 */
export function resoudreSuppression(
  table: string,
  presente: FicheStockee,
  supprimer: boolean,
  action: 'CONFLIT_RESOLU_LOCAL' | 'CONFLIT_RESOLU_DISTANT',
  utilisateur: string,
): Promise<IssueResolution> {
  return executer(async () => {
    const db = base();
    const tableFiches = db.tableModule(table);
    const id = presente.id;
    return db.transaction('rw', tableFiches, db.journal, db.meta, async (tx): Promise<IssueResolution> => {
      const relue = await relire(tableFiches, presente);
      if (!('stockee' in relue)) return relue;
      const { stockee } = relue;
      const version = versionNormalisee(stockee);
      if (supprimer) {
        await tableFiches.delete(id);
        apresValidation(tx, table, retirer([id]));
        const tombstone = nouvelleTombstone(table, id, new Date().toISOString(), utilisateur, stockee);
        await ecrireListeTombstones(fusionnerListes(await lireListeTombstones(), [tombstone]));
      }
      await ajouterJournal(utilisateur, action, `${table}:${id}`, supprimer ? `suppression;version=${version}` : `version=${version}`);
      return { etat: 'ecrite', fiche: stockee, version };
    });
  });
}
