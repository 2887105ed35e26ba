import { libellePrincipal } from '../../../app/format';
import type { Fiche } from '../types';
import { Dialogue } from '../../widgets/Dialogue';

/** The row action sheet of the compact table. */
export function FeuilleActions({
  fiche,
  peutEcrire,
  peutSupprimer,
  onFermer,
  onOuvrir,
  onModifier,
  onSupprimer,
  onApercu,
  onImprimer,
}: {
  fiche: Fiche;
  peutEcrire: boolean;
  peutSupprimer: boolean;
  onFermer: () => void;
  onOuvrir: () => void;
  onModifier: () => void;
  onSupprimer: () => void;
  onApercu?: () => void;
  onImprimer?: () => void;
}) {
  const libelle = libellePrincipal(fiche);
  return (
    <Dialogue titre={`Actions — ${libelle}`} testId="feuille-actions" onFermer={onFermer}>
      <div className="zelvar-feuille-barre">
        <button type="button" className="zelvar-bouton zelvar-petit" onClick={onFermer}>
          Retour
        </button>
        <strong className="zelvar-feuille-titre">{libelle}</strong>
        <button type="button" className="zelvar-bouton zelvar-petit" onClick={onFermer}>
          Fermer
        </button>
      </div>
      <div className="zelvar-feuille-entrees">
        <button type="button" className="zelvar-bouton" onClick={onOuvrir}>
          Ouvrir la fiche détaillée
        </button>
        {peutEcrire && (
          <button type="button" className="zelvar-bouton" onClick={onModifier}>
            Modifier l'enregistrement
          </button>
        )}
        {onApercu && (
          <button type="button" className="zelvar-bouton" data-testid="feuille-apercu" onClick={onApercu}>
            Consulter / PDF A4 interne
          </button>
        )}
        {onImprimer && (
          <button type="button" className="zelvar-bouton" data-testid="feuille-imprimer" onClick={onImprimer}>
            Imprimer A4
          </button>
        )}
        {peutSupprimer && (
          <button type="button" className="zelvar-bouton zelvar-danger" onClick={onSupprimer}>
            Supprimer
          </button>
        )}
      </div>
    </Dialogue>
  );
}
