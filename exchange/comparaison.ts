import { moduleParTable } from '../app/definitions/modules';
import { champsCompares, versionNormalisee, type FicheStockee } from '../app/store';
import type { ConflitSync } from './conflits';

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


/** The two version columns' headings; the side that deleted the record says so. */
export function entetesVersions(c: Pick<ConflitSync, 'local' | 'distant' | 'suppression'>): [string, string] {
  const version = (f: FicheStockee, supprimee: boolean) => (supprimee ? `supprimée, v${versionNormalisee(f)}` : `v${versionNormalisee(f)}`);
  return [
    `Ma version locale (${version(c.local, c.suppression === 'locale')})`,
    `Version distante / Maître (${version(c.distant, c.suppression === 'distante')})`,
  ];
}

export const TEXTE_CONFLIT =
  "Cette fiche a été modifiée en parallèle sur deux appareils. Comparez les champs ci-dessous et choisissez la version à conserver : aucune donnée n'est écrasée silencieusement.";
export const TEXTE_CONFLIT_SUPPRESSION =
  "Cette fiche a été supprimée sur un appareil alors qu'elle était modifiée sur l'autre. Choisissez entre la suppression et la version modifiée : aucune donnée n'est écrasée silencieusement.";
