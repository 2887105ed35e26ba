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

/**
 * The LAN service's version rules over one table, as the host applies them: a repeated `op_uuid`
 * is a replay, an upsert on a base older than the stored version is a 409 (unless forced), one on
 * a base the service never gave is refused, and the stored version is max(stored, base) + 1.
 */
export function serviceVersionne(table: string, fiches: FicheStockee[]) {
  const etat = {
    fiches: [...fiches],
    appliquees: new Set<string>(),
    enLigne: true,
    recues: [] as Record<string, unknown>[],
    /** The owner's installation the service says it is. */
    installation: 'installation-a',
  };
  const trouver = (id: string) => etat.fiches.find((f) => f.id === id);
  const muter = (m: Record<string, unknown>): ReponseBrute => {
    etat.recues.push(m);
    const op = String(m.op_uuid);
    if (etat.appliquees.has(op)) return json(200, { ok: true, idempotent: true });
    if (m.type === 'delete') {
      etat.fiches = etat.fiches.filter((f) => f.id !== m.id);
      etat.appliquees.add(op);
      return json(200, { ok: true });
    }
    const record = m.record as FicheStockee;
    const stockee = trouver(record.id);
    const base = typeof m.base_version === 'number' ? m.base_version : undefined;
    let version = 1;
    if (stockee) {
      const actuelle = Number(stockee.version_enregistrement);
      if (base !== undefined && base > actuelle) return json(400, { ok: false, erreur: 'Argument invalide : base_version' });
      if (base !== undefined && m.force !== true && base < actuelle) return json(409, { ok: false, conflit: true, current: stockee, revision: 1 });
      version = Math.max(actuelle, base ?? 0) + 1;
    }
    const stocke = { ...record, op_uuid: op, version_enregistrement: version } as FicheStockee;
    etat.fiches = [stocke, ...etat.fiches.filter((f) => f.id !== record.id)];
    etat.appliquees.add(op);
    return json(200, { ok: true, record: stocke });
  };
  return {
    etat,
    trouver,
    /** The owner's own save, as the published snapshot brings it. */
    modifierParProprietaire(id: string, champs: Record<string, unknown>) {
      const f = trouver(id) as FicheStockee;
      etat.fiches = etat.fiches.map((g) => (g.id === id ? ({ ...f, ...champs, op_uuid: `proprio-${id}`, version_enregistrement: Number(f.version_enregistrement) + 1 } as FicheStockee) : g));
    },
    reponse(chemin: string, corps: unknown, compte: unknown): ReponseBrute {
      if (!etat.enLigne) return { reseau: true };
      if (chemin === '/api/wifi/info') return json(200, { ok: true, mode_principal: true, identifiant_installation: etat.installation });
      if (chemin === '/api/wifi/snapshot') {
        return json(200, { ok: true, identifiant_installation: etat.installation, compte, structure: {}, tables: { [table]: etat.fiches } });
      }
      if (chemin === '/api/wifi/mutate') return muter(corps as Record<string, unknown>);
      return json(200, { ok: true });
    },
  };
}
