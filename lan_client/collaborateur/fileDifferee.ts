/**
 * The offline queue as the client sees it, with its database code fetched on first use: the join
 * screen does without it. A signed-in page fetches it at once (`precharger`), before the network
 * may go, since the queue is what keeps changes made without network.
 */

import type { FileBrouillons } from './brouillons';

export type FileOperations = Pick<FileBrouillons, 'ajouter' | 'lister' | 'premiere' | 'compter' | 'retirer' | 'rebaser' | 'retirerFiche'>;

export interface FileDifferee extends FileOperations {
  precharger(): void;
}

export function fileDifferee(charger: () => Promise<FileOperations> = async () => new (await import('./brouillons')).FileBrouillons()): FileDifferee {
  let file: Promise<FileOperations> | null = null;
  const obtenir = (): Promise<FileOperations> =>
    (file ??= charger().catch((e: unknown) => {
      file = null; // fetched again at the next use
      throw e;
    }));
  return {
    precharger: () => void obtenir().catch(() => undefined),
    ajouter: async (operation) => (await obtenir()).ajouter(operation),
    lister: async (compte_id) => (await obtenir()).lister(compte_id),
    premiere: async (compte_id) => (await obtenir()).premiere(compte_id),
    compter: async (compte_id) => (await obtenir()).compter(compte_id),
    retirer: async (op_uuids) => (await obtenir()).retirer(op_uuids),
    rebaser: async (op_uuids, base_version) => (await obtenir()).rebaser(op_uuids, base_version),
    retirerFiche: async (compte_id, table, id) => (await obtenir()).retirerFiche(compte_id, table, id),
  };
}
