import { useSyncExternalStore } from 'react';
import type { Annonce } from '../services/annonce';

/** The workspace's message line: the progress of a running export while there is one, else the last message. */
export function LigneMessage({ message, progression, fermer }: { message: string; progression: Annonce; fermer: () => void }) {
  const enCours = useSyncExternalStore(progression.abonner, progression.lire);
  const texte = enCours || message;
  if (!texte) return null;
  return (
    <div className="zelvar-card zelvar-message" role="status" data-testid="message-espace">
      <span>{texte}</span>
      <button type="button" className="zelvar-bouton zelvar-petit" aria-label="Fermer le message" onClick={fermer}>
        Fermer
      </button>
    </div>
  );
}
