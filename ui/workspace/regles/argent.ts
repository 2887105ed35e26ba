import type { ChampModule } from '../types';

// TEMPORAIRE: replaced by the money rules of the input components as soon as they land.
export function estArgentAffichage(cle: string, type: string): boolean {
  if (type === 'montant') return true;
  return type === 'calcule' && /total|reste|valeur|montant|cout|recette/.test(cle);
}
export function estArgentCompact(cle: string, type: string): boolean {
  if (type === 'montant') return true;
  const k = cle.toLowerCase();
  return (
    type === 'calcule' &&
    /montant|solde|total|verse|attendu|arriere|avance|cout|prix|part_/.test(k) &&
    !/moyenne|pct/.test(k)
  );
}

export const argentAffichage = (c: ChampModule | undefined) => !!c && estArgentAffichage(c.cle, c.type);
export const argentCompact = (c: ChampModule | undefined) => !!c && estArgentCompact(c.cle, c.type);
