/**
 * This browser's queue of changes waiting for the LAN service, in a small IndexedDB database of its
 * own (never the owner's data). Writes use strict durability: an operation is on disk before the
 * collaborator is told it will be synchronised. Operations keep the order they were made in.
 */

import Dexie, { type Table } from 'dexie';
import { avecBaseConfirmee, idOperation, type OperationFile } from './operation';

export const NOM_BASE_BROUILLONS = 'zelvar_wifi_brouillons';

/** A queued operation with its place in the queue (assigned on first append, never reused). */
export interface OperationRangee extends OperationFile {
  rang?: number;
}

class BaseBrouillons extends Dexie {
  declare operations: Table<OperationRangee, number>;

  constructor() {
    super(NOM_BASE_BROUILLONS, { chromeTransactionDurability: 'strict' });
    this.version(1).stores({ operations: '++rang, &op_uuid, compte_id' });
  }
}

export class FileBrouillons {
  private readonly base = new BaseBrouillons();

  /** Options the database was opened with (the durability is checked by the tests). */
  get options(): Dexie['_options'] {
    return this.base._options;
  }

  /**
   * Appends the operation at the end of the queue, or, when the same save (same `op_uuid`) is
   * already waiting, replaces it where it stands. An edit behind another waiting change of the same
   * record takes that one's base version (`avecBaseConfirmee`). Resolves once committed; rejects if
   * it could not be.
   */
  async ajouter(nouvelle: OperationFile): Promise<void> {
    const { operations } = this.base;
    await this.base.transaction('rw', operations, async () => {
      const enFile = await operations.where('compte_id').equals(nouvelle.compte_id).sortBy('rang');
      const operation = avecBaseConfirmee(nouvelle, enFile);
      const deja = await operations.where('op_uuid').equals(operation.op_uuid).first();
      if (deja) await operations.put({ ...operation, rang: deja.rang });
      else await operations.add({ ...operation });
    });
  }

  /** The account's operations, oldest first. */
  async lister(compte_id: string): Promise<OperationFile[]> {
    const liste = await this.base.operations.where('compte_id').equals(compte_id).sortBy('rang');
    return liste.map(sansRang);
  }

  /** The account's oldest waiting operation. */
  async premiere(compte_id: string): Promise<OperationFile | undefined> {
    const op = await this.base.operations.where('compte_id').equals(compte_id).first();
    return op && sansRang(op);
  }

  async compter(compte_id: string): Promise<number> {
    return this.base.operations.where('compte_id').equals(compte_id).count();
  }

  /**
   * Removes exactly the operations settled, by `op_uuid`; anything queued meanwhile stays. The removal
   * is committed with relaxed durability: an operation brought back by a power cut is sent again and
   * the service recognises its `op_uuid`, while a sync to disk per operation would double a replay's time.
   */
  async retirer(op_uuids: readonly string[]): Promise<void> {
    if (op_uuids.length === 0) return;
    const base = this.base.isOpen() ? this.base.backendDB() : (await this.base.open()).backendDB();
    await new Promise<void>((resoudre, rejeter) => {
      const transaction = base.transaction('operations', 'readwrite', { durability: 'relaxed' });
      const index = transaction.objectStore('operations').index('op_uuid');
      for (const op_uuid of op_uuids) {
        const cle = index.getKey(op_uuid);
        cle.onsuccess = () => {
          if (cle.result !== undefined) transaction.objectStore('operations').delete(cle.result);
        };
      }
      transaction.oncomplete = () => resoudre();
      transaction.onerror = () => rejeter(transaction.error);
      transaction.onabort = () => rejeter(transaction.error ?? new Error('retrait annulé'));
    });
  }

  /**
   * Gives the waiting operations a base version the service has just confirmed (an earlier change
   * of the same record it accepted). Relaxed like `retirer`: if lost, the replay recognises the
   * service's answer to its own earlier change and sends again on that version.
   */
  async rebaser(op_uuids: readonly string[], base_version: number): Promise<void> {
    if (op_uuids.length === 0) return;
    const { operations } = this.base;
    await this.base.transaction('rw', operations, async () => {
      await operations.where('op_uuid').anyOf([...op_uuids]).modify((op) => {
        if (op.type === 'upsert') op.base_version = base_version;
      });
    });
  }

  /** Removes the account's queued operations on one record (after a conflict was settled). */
  async retirerFiche(compte_id: string, table: string, id: string): Promise<void> {
    await this.base.operations
      .where('compte_id')
      .equals(compte_id)
      .filter((op) => op.table === table && idOperation(op) === id)
      .delete();
  }

  fermer(): void {
    this.base.close();
  }
}

function sansRang(op: OperationRangee): OperationFile {
  const { rang: _rang, ...operation } = op;
  return operation;
}
