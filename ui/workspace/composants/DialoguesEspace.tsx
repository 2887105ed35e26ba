import { Icone } from '../../widgets/Icone';
import { Dialogue } from '../../widgets/Dialogue';

export function DialogueSuppression({
  cible,
  onAnnuler,
  onConfirmer,
}: {
  cible: string;
  onAnnuler: () => void;
  onConfirmer: () => void;
}) {
  return (
    <Dialogue titre="Confirmer la suppression" testId="dialogue-suppression" onFermer={onAnnuler}>
      <h2 className="zelvar-dialogue-titre">Confirmer la suppression</h2>
      <p>
        Voulez-vous supprimer définitivement <strong>{cible}</strong> ? Cette opération est enregistrée dans le journal
        d'audit SHA-256.
      </p>
      <div className="zelvar-dialogue-actions">
        <button type="button" className="zelvar-bouton" onClick={onAnnuler}>
          Annuler
        </button>
        <button type="button" className="zelvar-bouton zelvar-danger" data-testid="confirmer-suppression" onClick={onConfirmer}>
          <Icone nom="corbeille" taille={18} /> Confirmer la suppression
        </button>
      </div>
    </Dialogue>
  );
}

export function DialogueNonEnregistre({
  onContinuer,
  onAbandonner,
  onEnregistrer,
}: {
  onContinuer: () => void;
  onAbandonner: () => void;
  onEnregistrer: () => void;
}) {
  return (
    <Dialogue titre="Modifications non enregistrées" testId="dialogue-non-enregistre" onFermer={onContinuer}>
      <h2 className="zelvar-dialogue-titre">Modifications non enregistrées</h2>
      <p>
        Vous avez commencé à renseigner ce formulaire. Souhaitez-vous enregistrer avant de quitter ou abandonner vos
        modifications ?
      </p>
      <div className="zelvar-dialogue-actions">
        <button type="button" className="zelvar-bouton" onClick={onContinuer}>
          Continuer la saisie
        </button>
        <button type="button" className="zelvar-bouton zelvar-danger" onClick={onAbandonner}>
          Abandonner
        </button>
        <button type="button" className="zelvar-bouton zelvar-primaire" onClick={onEnregistrer}>
          Enregistrer
        </button>
      </div>
    </Dialogue>
  );
}
