import { APPLICATION } from '../definitions/identite';
import { MODULES } from '../definitions/modules';
import type { DefinitionModule } from '../definitions/types';

/** "zelvar_" then the package identifier with every character but ASCII letters and digits as "_". */
export function nomBase(identifiantPaquet: string): string {
  return `zelvar_${identifiantPaquet.replace(/[^A-Za-z0-9]/g, '_')}`;
}

export const NOM_BASE = nomBase(APPLICATION.identifiantPaquet);

/** Key first, then the envelope indexes and the first four list columns, each name once. */
export function indexModule(module: DefinitionModule): string[] {
  const noms = ['id', 'cree_le', 'est_exemple', 'est_formation', ...module.colonnes.slice(0, 4)];
  return [...new Set(noms.filter((n) => n !== ''))];
}

/** The whole layout of schema version 1, in Dexie's notation (key first, then indexes). */
export function schemaVersion1(): Record<string, string> {
  const schema: Record<string, string> = {
    comptes: 'id, identifiant, role, actif',
    parametres: 'cle',
    journal: 'id, horodatage, action, cible',
    meta: 'cle',
    formation: 'id, apprenant_id, module_id, etat',
  };
  for (const module of MODULES) schema[module.table] = indexModule(module).join(', ');
  return schema;
}

/**
 * Schema version 2: the journal is ordered by its entries' `sequence` rather than by their time,
 * which a wrong clock made lie. Entries written before get their places in their former order
 * (time, then id), so an existing chain reads and verifies as it did.
 */
export const SCHEMA_VERSION_2: Record<string, string> = { journal: 'id, horodatage, action, cible, sequence' };
