import type { FicheStockee } from '../../app/store';
import type { ReponseBrute } from './reponse';

/** A sale record as the service sends it; its `op_uuid` derives from its id unless given. */
export const fiche = (id: string, champs: Record<string, unknown> = {}) =>
  ({ id, op_uuid: `op-${id}`, version_enregistrement: 1, cree_le: '', modifie_le: '', est_formation: false, ...champs }) as FicheStockee;

/** An answer of the service with its JSON content type. */
export const json = (statut: number, corps: unknown): ReponseBrute => ({
  statut,
  typeContenu: 'application/json; charset=utf-8',
  corps: JSON.stringify(corps),
});
