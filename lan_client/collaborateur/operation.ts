/**
 * A change sent to the LAN service, and kept in this browser's queue while the service cannot be
 * reached. It records the account that made it: a queued change is only ever sent in its author's
 * session, so the owner's journal names the right person.
 */

import type { FicheStockee } from '../../app/store';

export interface Changement {
  type: 'upsert' | 'delete';
  table: string;
  record?: FicheStockee;
  id?: string;
  base_version?: number;
}

export interface OperationFile extends Changement {
  /** The record's own `op_uuid` for an upsert (one per save), a fresh one for a delete. */
  op_uuid: string;
  /** ISO 8601 UTC instant at which the change was made. */
  cree_le: string;
  compte_id: string;
  /**
   * The owner's installation the service said it was when the change was queued: it is replayed
   * to that one only. Absent from older queues and when the service did not say.
   */
  installation?: string;
}

export function construireOperation(
  changement: Changement,
  compte_id: string,
  maintenant: Date,
  nouvelUuid: () => string,
): OperationFile {
  const op_uuid = changement.type === 'upsert' && typeof changement.record?.op_uuid === 'string' && changement.record.op_uuid !== ''
    ? changement.record.op_uuid
    : nouvelUuid();
  const operation: OperationFile = { op_uuid, type: changement.type, table: changement.table, cree_le: maintenant.toISOString(), compte_id };
  if (changement.type === 'upsert') {
    operation.record = changement.record;
    if (changement.base_version !== undefined) operation.base_version = changement.base_version;
  } else {
    operation.id = changement.id;
  }
  return operation;
}

/** The record's id an operation touches. */
export function idOperation(operation: Changement): string | undefined {
  return operation.type === 'upsert' ? operation.record?.id : operation.id;
}

/** The key of the record an operation touches, table included. */
export function cleFiche(table: string, id: string | undefined): string {
  return `${table}|${id ?? ''}`;
}

export function cleOperation(operation: Changement): string {
  return cleFiche(operation.table, idOperation(operation));
}

/**
 * The operation as queued behind the account's waiting ones: an edit of a record that already has
 * a change waiting was made over that unsent version, which the service never confirmed. It takes
 * the base of the oldest waiting change on that record instead, so the service still compares it
 * with the version the phone last received from it.
 */
export function avecBaseConfirmee(operation: OperationFile, enFile: readonly OperationFile[]): OperationFile {
  if (operation.type !== 'upsert') return operation;
  const cle = cleOperation(operation);
  const aine = enFile.find((o) => o.op_uuid !== operation.op_uuid && o.type === 'upsert' && cleOperation(o) === cle);
  if (!aine) return operation;
  const { base_version: _base, ...reste } = operation;
  return aine.base_version === undefined ? reste : { ...reste, base_version: aine.base_version };
}

/** Whether the operation may go to the service of `installation` (null: the service does not say). */
export function pourInstallation(operation: Pick<OperationFile, 'installation'>, installation: string | null): boolean {
  return installation === null || operation.installation === undefined || operation.installation === installation;
}

/** The mutation body the service expects: the operation's fields without its author, plus `force`. */
export function corpsMutation(operation: OperationFile, force: boolean): Record<string, unknown> {
  const { compte_id: _auteur, installation: _destination, ...corps } = operation;
  return { ...corps, force };
}
