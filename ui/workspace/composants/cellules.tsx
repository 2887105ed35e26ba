import { BadgeStatut, estArgentAffichage, formaterMontant, texteValeur } from '../../input';
import type { ChampModule, Fiche } from '../types';

/** A list cell as text or badge, by the field's type (display money rule). */
export function ValeurCellule({ fiche, champ, devise }: { fiche: Fiche; champ: ChampModule | undefined; devise: string }) {
  const cle = champ?.cle;
  const v = cle ? fiche[cle] : undefined;
  if (champ?.type === 'statut' && texteValeur(v) !== '') return <BadgeStatut statut={texteValeur(v)} />;
  if (champ && estArgentAffichage(champ)) return <>{formaterMontant(v, devise)}</>;
  return <>{texteValeur(v)}</>;
}

/** "Sélectionner {value of the first column, or the identifier}". */
export function nomSelection(fiche: Fiche, premiereColonne: string | undefined): string {
  const v = premiereColonne ? texteValeur(fiche[premiereColonne]) : '';
  return `Sélectionner ${v !== '' ? v : String(fiche.id)}`;
}
