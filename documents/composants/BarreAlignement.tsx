import { ALIGNEMENTS_H, ALIGNEMENTS_V, DENSITES, type DispositionCellule, type DispositionResolue, type Densite } from '../preferences/disposition';

/** The cell chosen in alignment mode. */
export interface CibleAlignement {
  ligne: string;
  colonne: string;
  entete: boolean;
  libelle: string;
  /** 1 for the first shown record. */
  numero: number;
}

export type Portee = 'cellule' | 'colonne';

const LIBELLES_H = { left: 'Gauche', center: 'Centré', right: 'Droite' } as const;
const LIBELLES_V = { top: 'Haut', middle: 'Milieu', bottom: 'Bas' } as const;
const LIBELLES_PAD = { compact: 'Compact', normal: 'Normal', confort: 'Confort' } as const;

export function texteCible(cible: CibleAlignement | null): string {
  if (!cible) return 'Cliquez sur une cellule du tableau';
  return cible.entete ? `En-tête · ${cible.libelle}` : `Ligne ${cible.numero} · ${cible.libelle}`;
}

/** The alignment toolbar above the table: target, scope, horizontal, vertical, margins, reset. */
export function BarreAlignement({
  cible,
  portee,
  actif,
  densite,
  onPortee,
  onAppliquer,
  onReinitialiser,
}: {
  cible: CibleAlignement | null;
  portee: Portee;
  /** The target's resolved layout. */
  actif: DispositionResolue | null;
  densite: Densite;
  onPortee: (p: Portee) => void;
  onAppliquer: (changement: DispositionCellule) => void;
  onReinitialiser: () => void;
}) {
  const h = actif?.h ?? 'left';
  const v = actif?.v ?? 'middle';
  const pad = actif?.pad ?? densite;
  const choix = <T extends string>(id: string, valeur: T, courant: T, texte: string, changement: DispositionCellule, desactive: boolean) => (
    <button
      key={valeur}
      type="button"
      className={`zelvar-bouton zelvar-petit${valeur === courant ? ' zelvar-primaire' : ''}`}
      aria-pressed={valeur === courant}
      disabled={desactive}
      data-testid={`${id}-${valeur}`}
      onClick={() => onAppliquer(changement)}
    >
      {texte}
    </button>
  );
  return (
    <div className="zelvar-barre-alignement zelvar-card" role="toolbar" aria-label="Alignement et espacement des cellules du tableau" data-testid="barre-alignement-cellules">
      <strong data-testid="align-cible-label">{texteCible(cible)}</strong>
      <div role="group" aria-label="Portée">
        <span className="zelvar-muet">Portée</span>
        {(['cellule', 'colonne'] as const).map((p) => (
          <button
            key={p}
            type="button"
            className={`zelvar-bouton zelvar-petit${portee === p ? ' zelvar-primaire' : ''}`}
            aria-pressed={portee === p}
            data-testid={`align-portee-${p}`}
            onClick={() => onPortee(p)}
          >
            {p === 'cellule' ? 'Cellule' : 'Colonne'}
          </button>
        ))}
      </div>
      <div role="group" aria-label="Horizontal">
        <span className="zelvar-muet">Horizontal</span>
        {ALIGNEMENTS_H.map((x) => choix('align-h', x, h, LIBELLES_H[x], { h: x }, !cible))}
      </div>
      <div role="group" aria-label="Vertical">
        <span className="zelvar-muet">Vertical</span>
        {ALIGNEMENTS_V.map((x) => choix('align-v', x, v, LIBELLES_V[x], { v: x }, !cible))}
      </div>
      <div role="group" aria-label="Marges">
        <span className="zelvar-muet">Marges</span>
        {DENSITES.map((x) => choix('align-pad', x, pad, LIBELLES_PAD[x], { pad: x }, false))}
      </div>
      <button type="button" className="zelvar-bouton zelvar-petit" data-testid="align-reset" onClick={onReinitialiser}>
        Réinitialiser
      </button>
    </div>
  );
}
