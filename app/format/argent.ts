/**
 * Which fields hold money. Three rules for three places; they differ on purpose (a computed stock
 * value is shown as an amount in lists but carries no currency in its label and is not totalled
 * by the compact list).
 */
import type { ChampRendu } from './champ';

type ChampArgent = Pick<ChampRendu, 'cle' | 'type'> & { libelle?: string };

/** List cells, sorting, record sheet, documents and shared texts. */
export function estArgentAffichage(champ: ChampArgent): boolean {
  if (champ.type === 'montant') return true;
  return champ.type === 'calcule' && /total|reste|valeur|montant|cout|recette|marge/.test(champ.cle);
}

/** Columns and totals of the compact list. */
export function estArgentCompact(champ: ChampArgent): boolean {
  if (champ.type === 'montant') return true;
  const cle = champ.cle.toLowerCase();
  return (
    champ.type === 'calcule' &&
    /montant|solde|total|verse|attendu|arriere|avance|cout|prix|part_/.test(cle) &&
    !/moyenne|pct/.test(cle)
  );
}

const DEVISE_EN_MOT = /(^|[^\p{L}\p{N}])(FCFA|XAF|XOF|CDF|F CFA)(?![\p{L}\p{N}])/iu;

/** Whether the form label carries the currency. */
export function estArgentLibelle(champ: ChampArgent): boolean {
  if (champ.type === 'montant') return true;
  if (champ.type !== 'calcule') return false;
  const cle = champ.cle.toLowerCase();
  const parCle = /montant|solde|total|part_|reste|arriere|avance|cout|prix/.test(cle);
  const parLibelle = DEVISE_EN_MOT.test(champ.libelle ?? '');
  return (parCle || parLibelle) && !/moyenne|pct|pourcent/.test(cle);
}
