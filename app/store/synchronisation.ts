import { MODULES, estTableModule } from '../definitions/modules';
import { base } from './base';
import { apresValidation, remplacer, retirer } from './cache';
import { ecrireParLots } from './ecritureParLots';
import { executer } from './erreurs';
import { ajouterJournal } from './journal';
import { ecrireListeTombstones, fusionnerListes, lireListeTombstones } from './tombstones';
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

export type Fusion<C> = (
  locales: readonly FicheStockee[],
  entrantes: readonly FicheStockee[],
  table: string,
) => IssueFusion<C>;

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
 * package carries is kept in the list but not applied: the sender still holds that record.
 */
export function importerPaquet<C>(paquet: ContenuPaquet, utilisateur: string, fusionner: Fusion<C>): Promise<BilanImport<C>> {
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
        if ((await table.get(t.id)) === undefined) continue;
        await table.delete(t.id);
        apresValidation(tx, t.table, retirer([t.id]));
        bilan.supprimes++;
      }
      if (paquet.tombstones.length > 0) {
        await ecrireListeTombstones(fusionnerListes(await lireListeTombstones(), paquet.tombstones));
      }
      if (bilan.supprimes > 0) await ajouterJournal(utilisateur, 'SYNC_TOMBSTONES', 'sync_locale', `nb=${bilan.supprimes}`);
      // Every table the package carries is read at once: the engine reads the next ones while the
      // page takes in the first.
      const lectures = tables.map((table) => (paquet.tables[table.name] ? table.toArray() : undefined));
      for (const lecture of lectures) lecture?.catch(() => undefined);
      for (const [i, table] of tables.entries()) {
        const entrantes = paquet.tables[table.name];
        const lecture = lectures[i];
        if (!entrantes || !lecture) continue;
        const issue = fusionner(await lecture, entrantes, table.name);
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
      const stockee = await tableFiches.get(id);
      if (!stockee) return { etat: 'supprimee' };
      if (!memeFiche(stockee, localVu)) return { etat: 'changee', local: stockee };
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
