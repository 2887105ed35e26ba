import { champsDifferents, versionNormalisee, versionSupprimee, type FicheStockee, type IssueFusion, type ReglesImport, type Tombstone } from '../app/store';
import { ficheSupprimee, type ConflitSync } from './conflits';

/**
 * One package table against the local one, by `id`. The local index is built once and not updated
 * during the merge. Several incoming records with one `id`: only the highest version is merged (on
 * a tie, the later one), so a second import changes nothing. Versions that are not whole numbers
 * from 1 count as 1; equal versions conflict when a business field differs. A record deleted here
 * (`supprimees`) comes back only in a version newer than the one deleted, and then as a conflict.
 */
export function fusionnerTable(
  locales: readonly FicheStockee[],
  entrantes: readonly FicheStockee[],
  table: string,
  supprimees: ReadonlyMap<string, Tombstone> = new Map(),
): IssueFusion<ConflitSync> {
  const index = new Map<string, FicheStockee>();
  for (const f of locales) index.set(f.id, f);
  const retenues = new Map<string, FicheStockee>();
  for (const f of entrantes) {
    const deja = retenues.get(f.id);
    if (!deja || versionNormalisee(f) >= versionNormalisee(deja)) retenues.set(f.id, f);
  }
  const ajoutes: FicheStockee[] = [];
  const remplaces: FicheStockee[] = [];
  const conflits: ConflitSync[] = [];
  for (const distant of retenues.values()) {
    const local = index.get(distant.id);
    if (!local) {
      const tombstone = supprimees.get(distant.id);
      const versionOtee = tombstone && versionSupprimee(tombstone);
      // A tombstone that does not say its version never stops a record (packages made before it did).
      if (tombstone && versionOtee !== undefined) {
        if (versionNormalisee(distant) <= versionOtee) continue;
        conflits.push({ table, id: distant.id, local: ficheSupprimee(distant.id, tombstone), distant, source: 'paquet', suppression: 'locale' });
      }
      ajoutes.push(distant);
      continue;
    }
    const vDistant = versionNormalisee(distant);
    const vLocal = versionNormalisee(local);
    if (vDistant > vLocal) remplaces.push(distant);
    else if (vDistant === vLocal && champsDifferents(local, distant).length > 0) {
      conflits.push({ table, id: distant.id, local, distant, source: 'paquet' });
    }
  }
  return { ajoutes, remplaces, conflits };
}

/** The rules a package import follows: records merged by version, deletions of older versions contested. */
export const REGLES_PAQUET: ReglesImport<ConflitSync> = {
  fusionner: fusionnerTable,
  suppressionContestee: (table, local, tombstone) => ({
    table,
    id: local.id,
    local,
    distant: ficheSupprimee(local.id, tombstone),
    source: 'paquet',
    suppression: 'distante',
  }),
};
