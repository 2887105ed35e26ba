import { champsDifferents, versionNormalisee, type FicheStockee, type IssueFusion } from '../app/store';
import type { ConflitSync } from './conflits';

/**
 * One package table against the local one, by `id`. The local index is built once and not updated
 * during the merge. Several incoming records with one `id`: only the highest version is merged (on
 * a tie, the later one), so a second import changes nothing. Versions that are not whole numbers
 * from 1 count as 1; equal versions conflict when a business field differs.
 */
export function fusionnerTable(
  locales: readonly FicheStockee[],
  entrantes: readonly FicheStockee[],
  table: string,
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
