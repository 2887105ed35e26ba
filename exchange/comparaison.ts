import { moduleParTable } from '../app/definitions/modules';
import { champsCompares, type FicheStockee } from '../app/store';

export interface LigneComparaison {
  cle: string;
  libelle: string;
  local: string;
  distant: string;
  differente: boolean;
}

function texte(valeur: unknown): string {
  if (valeur === undefined || valeur === null || valeur === '') return '—';
  return typeof valeur === 'object' ? JSON.stringify(valeur) : String(valeur);
}

/** The dialog's rows: every business field of either version, labelled from the module definition. */
export function lignesComparaison(table: string, local: FicheStockee, distant: FicheStockee): LigneComparaison[] {
  const champs = moduleParTable(table)?.champs ?? [];
  return champsCompares(local, distant).map((cle) => {
    const a = texte(local[cle]);
    const b = texte(distant[cle]);
    return { cle, libelle: champs.find((c) => c.cle === cle)?.libelle ?? cle, local: a, distant: b, differente: JSON.stringify(local[cle]) !== JSON.stringify(distant[cle]) };
  });
}

export function titreConflits(restants: number): string {
  return `Conflit de synchronisation (${restants} ${restants > 1 ? 'restants' : 'restant'})`;
}

