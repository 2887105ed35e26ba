import { estTableModule } from '../definitions/modules';
import { base } from './base';
import { invaliderTable } from './cache';
import { executer } from './erreurs';
import { ajouterJournal } from './journal';
import type { Tombstone } from './types';

export const CLE_TOMBSTONES = 'tombstones_sync';
export const TAILLE_MAX_TOMBSTONES = 2000;

function cleTombstone(t: Tombstone): string {
  return `${t.table}|${t.id}`;
}

function copie(t: Tombstone): Tombstone {
  return { table: t.table, id: t.id, deleted_at: t.deleted_at, deleted_by: t.deleted_by };
}

/**
 * The merge rule: a known (table, id) is updated in place, a new one appended; then only the
 * last 2000 positions are kept.
 */
export function fusionnerListes(stockee: readonly Tombstone[], entrantes: readonly Tombstone[]): Tombstone[] {
  const liste = stockee.map(copie);
  const positions = new Map<string, number>();
  liste.forEach((t, i) => positions.set(cleTombstone(t), i));
  for (const t of entrantes) {
    const cle = cleTombstone(t);
    const position = positions.get(cle);
    if (position === undefined) {
      positions.set(cle, liste.length);
      liste.push(copie(t));
    } else {
      liste[position] = copie(t);
    }
  }
  return liste.length > TAILLE_MAX_TOMBSTONES ? liste.slice(liste.length - TAILLE_MAX_TOMBSTONES) : liste;
}

/** Reads the stored list; joins the caller's transaction when there is one. */
export async function lireListeTombstones(): Promise<Tombstone[]> {
  const enregistrement = await base().meta.get(CLE_TOMBSTONES);
  return Array.isArray(enregistrement?.valeur) ? (enregistrement.valeur as Tombstone[]) : [];
}

export async function ecrireListeTombstones(liste: readonly Tombstone[]): Promise<void> {
  await base().meta.put({ cle: CLE_TOMBSTONES, valeur: liste });
}

export function lireTombstones(): Promise<Tombstone[]> {
  return executer(lireListeTombstones);
}

export function fusionnerTombstones(entrantes: readonly Tombstone[]): Promise<Tombstone[]> {
  return executer(() => {
    const db = base();
    return db.transaction('rw', db.meta, async () => {
      const fusion = fusionnerListes(await lireListeTombstones(), entrantes);
      await ecrireListeTombstones(fusion);
      return fusion;
    });
  });
}

/** Deletes the local records named by incoming tombstones (sync import) and keeps the tombstones. */
export function appliquerTombstones(entrantes: readonly Tombstone[], utilisateur: string): Promise<number> {
  return executer(async () => {
    if (entrantes.length === 0) return 0;
    const db = base();
    let supprimes = 0;
    for (const t of entrantes) {
      if (!estTableModule(t.table) || typeof t.id !== 'string' || t.id === '') continue;
      const table = db.tableModule(t.table);
      if ((await table.get(t.id)) !== undefined) {
        await table.delete(t.id);
        invaliderTable(t.table);
        supprimes++;
      }
    }
    await db.transaction('rw', db.meta, db.journal, async () => {
      await ecrireListeTombstones(fusionnerListes(await lireListeTombstones(), entrantes));
      if (supprimes > 0) await ajouterJournal(utilisateur, 'SYNC_TOMBSTONES', 'sync_locale', `nb=${supprimes}`);
    });
    return supprimes;
  });
}
