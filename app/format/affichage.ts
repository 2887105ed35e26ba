/** Stored values as display text: lists, the record sheet, documents and CSV use this one path. */
import { estArgentAffichage } from './argent';
import { DEVISE_PAR_DEFAUT, type ChampRendu } from './champ';
import { formaterMontant } from './nombres';

/** Any stored value as text; a missing value is empty, never "undefined" or "null". */
export function texteValeur(valeur: unknown): string {
  if (valeur === null || valeur === undefined) return '';
  if (typeof valeur === 'number' && !Number.isFinite(valeur)) return '';
  return String(valeur);
}

/** A field's value as shown: an amount for money fields (missing counts as 0), otherwise the stored text. */
export function texteChamp(
  valeur: unknown,
  champ: Pick<ChampRendu, 'cle' | 'type'>,
  devise: string = DEVISE_PAR_DEFAUT,
): string {
  return estArgentAffichage(champ) ? formaterMontant(valeur, devise) : texteValeur(valeur);
}
