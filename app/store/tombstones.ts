import { estTableModule, MODULES } from '../definitions/modules';
import { base } from './base';
import { apresValidation, retirer } from './cache';
import { executer } from './erreurs';
import { ajouterJournal } from './journal';
import { versionEnregistrement } from './enveloppe';
import type { Tombstone } from './types';
import { versionNormalisee } from './versions';

export const CLE_TOMBSTONES = 'tombstones_sync';
export const TAILLE_MAX_TOMBSTONES = 2000;

function cleTombstone(t: Tombstone): string {
  return `${t.table}|${t.id}`;
}

/** Lists from outside (a package, a stored value) may hold anything: only records are tombstones. */
function estTombstone(t: unknown): t is Tombstone {
  return typeof t === 'object' && t !== null && !Array.isArray(t);
}

function copie(t: Tombstone): Tombstone {
  const c: Tombstone = { table: t.table, id: t.id, deleted_at: t.deleted_at, deleted_by: t.deleted_by };
  const version = versionSupprimee(t);
  if (version !== undefined) c.version_supprimee = version;
  return c;
}

/** The version a tombstone deleted, when it says (older ones do not). */
export function versionSupprimee(t: Pick<Tombstone, 'version_supprimee'>): number | undefined {
  return versionEnregistrement(t.version_supprimee);
}

/**
 * Whether a tombstone deletes this local record: it deleted that version or a later one. A
 * tombstone that does not say which version it deleted deletes any (packages made before it did).
 */
export function suppressionApplicable(locale: { version_enregistrement?: unknown }, t: Pick<Tombstone, 'version_supprimee'>): boolean {
  const version = versionSupprimee(t);
  return version === undefined || versionNormalisee(locale) <= version;
}

/**
 * The merge rule: a known (table, id) is updated in place, a new one appended; then only the
 * last 2000 positions are kept. Updated in place, a tombstone keeps the higher deleted version
 * of the two, so lists exchanged in any order end with the same one.
 */
export function fusionnerListes(stockee: readonly Tombstone[], entrantes: readonly Tombstone[]): Tombstone[] {
  const liste = stockee.filter(estTombstone).map(copie);
  const positions = new Map<string, number>();
  liste.forEach((t, i) => positions.set(cleTombstone(t), i));
  for (const t of entrantes) {
    if (!estTombstone(t)) continue;
    const cle = cleTombstone(t);
    const position = positions.get(cle);
    if (position === undefined) {
      positions.set(cle, liste.length);
      liste.push(copie(t));
    } else {
      const avant = versionSupprimee(liste[position]);
      const nouvelle = copie(t);
      if (avant !== undefined && avant > (versionSupprimee(nouvelle) ?? 0)) nouvelle.version_supprimee = avant;
      liste[position] = nouvelle;
    }
  }
  return liste.length > TAILLE_MAX_TOMBSTONES ? liste.slice(liste.length - TAILLE_MAX_TOMBSTONES) : liste;
}

/** The tombstone of a deletion made here, with the version deleted when the record existed. */
export function nouvelleTombstone(
  table: string,
  id: string,
  instant: string,
  utilisateur: string,
  supprimee: { version_enregistrement?: unknown } | undefined,
): Tombstone {
  const t: Tombstone = { table, id, deleted_at: instant, deleted_by: utilisateur };
  if (supprimee) t.version_supprimee = versionNormalisee(supprimee);
  return t;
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

/**
 * Deletes the local records named by incoming tombstones (sync import) and keeps the tombstones.
 * Deletions, merged list and journal entry are one transaction: an import cut short changes nothing.
 */
export function appliquerTombstones(entrantes: readonly Tombstone[], utilisateur: string): Promise<number> {
  return executer(async () => {
    if (entrantes.length === 0) return 0;
    const db = base();
    const tables = MODULES.map((m) => db.tableModule(m.table));
    return db.transaction('rw', [...tables, db.meta, db.journal], async (tx) => {
      let supprimes = 0;
      for (const t of entrantes) {
        if (!estTombstone(t) || !estTableModule(t.table) || typeof t.id !== 'string' || t.id === '') continue;
        const table = db.tableModule(t.table);
        const locale = await table.get(t.id);
        // A newer edit here outlives a deletion of an older version.
        if (locale !== undefined && suppressionApplicable(locale, t)) {
          await table.delete(t.id);
          apresValidation(tx, t.table, retirer([t.id]));
          supprimes++;
        }
      }
      await ecrireListeTombstones(fusionnerListes(await lireListeTombstones(), entrantes));
      if (supprimes > 0) await ajouterJournal(utilisateur, 'SYNC_TOMBSTONES', 'sync_locale', `nb=${supprimes}`);
      return supprimes;
    });
  });
}
