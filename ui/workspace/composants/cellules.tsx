import { BadgeStatut } from '../../input';
import { estArgentAffichage, formaterMontant, texteValeur } from '../../../app/format';
import { ECHANTILLON_LARGEURS, type ColonneMesuree } from '../regles/largeurs';
import type { MarqueLigne } from '../regles/marques';
import type { ChampModule, Fiche } from '../types';

/** The text of a list cell: an amount in the amount format when `argent`, else the value as text. */
export function texteCellule(fiche: Fiche, champ: ChampModule | undefined, devise: string, argent: boolean): string {
  const v = champ ? fiche[champ.cle] : undefined;
  return argent ? formaterMontant(v, devise) : texteValeur(v);
}

/** A whole number below zero: shown in red wherever records are listed or shown. */
export function estNegatif(champ: ChampModule | undefined, valeur: unknown): boolean {
  return champ?.type === 'entier' && typeof valeur === 'number' && valeur < 0;
}

/** A list cell as text or badge, by the field's type (display money rule). */
export function ValeurCellule({ fiche, champ, devise }: { fiche: Fiche; champ: ChampModule | undefined; devise: string }) {
  const v = champ ? fiche[champ.cle] : undefined;
  if (champ?.type === 'statut' && texteValeur(v) !== '') return <BadgeStatut statut={texteValeur(v)} />;
  const texte = texteCellule(fiche, champ, devise, champ !== undefined && estArgentAffichage(champ));
  // Forms refuse negative whole numbers: one shown is a stock that sales took below zero.
  if (estNegatif(champ, v)) return <span className="zelvar-negatif">{texte}</span>;
  return <>{texte}</>;
}

/**
 * What the column widths are computed from: the header and a sample of the cells as shown. The
 * first column (`badgeExemple` given) is the row's key, and an example's cell starts with that badge
 * (and a marked row's ends with its mark).
 */
export function mesurerColonne(
  fiches: readonly Fiche[],
  champ: ChampModule | undefined,
  entete: string,
  devise: string,
  argent: boolean,
  badgeExemple?: string,
  marque?: (f: Fiche) => MarqueLigne | null,
): ColonneMesuree {
  const texte = (f: Fiche) => {
    const t = texteCellule(f, champ, devise, argent);
    const m = marque?.(f);
    return m ? `${t} ${m.texte}` : t;
  };
  return {
    entete,
    valeurs: fiches
      .slice(0, ECHANTILLON_LARGEURS)
      .map((f) => (badgeExemple !== undefined && f.est_exemple === true ? `${badgeExemple} ${texte(f)}` : texte(f))),
    badge: champ?.type === 'statut',
    chiffre: argent || champ?.type === 'entier' || champ?.type === 'decimal' || champ?.type === 'calcule' || champ?.type === 'date',
    cle: badgeExemple !== undefined,
  };
}

/** The columns of a list table: checkbox, the data columns at their computed widths, actions. */
export function ColonnesTable({ cles, largeurs, largeurActions }: { cles: readonly string[]; largeurs: readonly number[]; largeurActions?: number }) {
  return (
    <colgroup>
      <col className="zelvar-col-case" />
      {cles.map((cle, i) => (
        <col key={cle} style={{ width: largeurs[i] }} />
      ))}
      <col className="zelvar-col-actions" style={largeurActions ? { width: largeurActions } : undefined} />
    </colgroup>
  );
}

/** "Sélectionner {value of the first column, or the identifier}". */
export function nomSelection(fiche: Fiche, premiereColonne: string | undefined): string {
  const v = premiereColonne ? texteValeur(fiche[premiereColonne]) : '';
  return `Sélectionner ${v !== '' ? v : String(fiche.id)}`;
}

/** The badge of a row's mark ("Stock bas", "Rupture", "Archivé"), beside the row's key. */
export function BadgeMarque({ marque }: { marque: MarqueLigne | null }) {
  if (!marque) return null;
  return (
    <span className={`zelvar-badge-marque zelvar-marque-${marque.genre}`} data-testid="marque-ligne">
      {marque.texte}
    </span>
  );
}
