/**
 * Keeping this phone's version of a record in a Wi-Fi conflict: what is sent to the owner's
 * service. The latest local version is the record's last waiting change (held back since the
 * conflict), else the version that met the conflict; it goes forced, on the owner's version.
 */

import { versionEnregistrement } from '../../app/store/enveloppe';
import { construireOperation, idOperation, type Changement, type OperationFile } from './operation';
import type { ConflitWifi } from './rejeu';

export function operationGardee(
  conflit: ConflitWifi,
  enFile: readonly OperationFile[],
  compte_id: string,
  maintenant: Date,
  nouvelUuid: () => string,
): OperationFile {
  const derniere = enFile.filter((o) => o.table === conflit.table && idOperation(o) === conflit.id).at(-1);
  const changement: Changement =
    derniere?.type === 'delete'
      ? { type: 'delete', table: conflit.table, id: conflit.id }
      : {
          type: 'upsert',
          table: conflit.table,
          record: derniere?.record ?? conflit.local,
          base_version: versionEnregistrement(conflit.distant.version_enregistrement) ?? 1,
        };
  // A new operation: the waiting ones it stands for are removed once it is accepted.
  return { ...construireOperation(changement, compte_id, maintenant, nouvelUuid), op_uuid: nouvelUuid() };
}
