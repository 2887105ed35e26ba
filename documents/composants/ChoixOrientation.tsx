import type { Orientation, TypeDocument } from '../preferences/orientations';
import { ORIENTATIONS_DEFAUT } from '../preferences/orientations';
import { motOrientation } from '../geometrie';

/** "Orientation :" with "Portrait" and "Paysage"; the full variant adds the kind's recommendation. */
export function ChoixOrientation({
  prefixe,
  type,
  valeur,
  compact = false,
  libelle = 'Orientation du document A4 (impression et PDF)',
  onChoisir,
}: {
  prefixe: string;
  type: TypeDocument;
  valeur: Orientation;
  compact?: boolean;
  libelle?: string;
  onChoisir: (o: Orientation) => void;
}) {
  const bouton = (o: Orientation) => (
    <button
      type="button"
      className={`zelvar-bouton zelvar-petit${valeur === o ? ' zelvar-primaire' : ''}`}
      aria-pressed={valeur === o}
      data-testid={`${prefixe}-${o}`}
      onClick={() => onChoisir(o)}
    >
      {motOrientation(o)}
    </button>
  );
  return (
    <div className="zelvar-choix-orientation" role="group" aria-label={libelle} data-testid={`${prefixe}-selecteur`}>
      <span className="zelvar-muet">Orientation :</span>
      {bouton('portrait')}
      {bouton('landscape')}
      {!compact && <span className="zelvar-muet">(Recommandé : {motOrientation(ORIENTATIONS_DEFAUT[type])})</span>}
    </div>
  );
}
