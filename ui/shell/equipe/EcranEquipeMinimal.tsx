import { useState, type ReactNode } from 'react';
import '../parametres/parametres.css';

/**
 * The team screen as far as this build has it: its message line and the sync package buttons,
 * which report there.
 */
export function EcranEquipeMinimal({ boutonsPaquet }: { boutonsPaquet: (signaler: (message: string) => void) => ReactNode }) {
  const [message, definirMessage] = useState('');
  return (
    <section className="zelvar-parametres" data-testid="ecran-equipe">
      <h2 className="zelvar-parametres-titre">Équipe &amp; Wi-Fi local</h2>
      {message && (
        <div className="zelvar-message-parametres" data-testid="message-equipe" role="status">
          <span>{message}</span>
          <button type="button" className="zelvar-bouton" onClick={() => definirMessage('')}>
            Fermer
          </button>
        </div>
      )}
      <section className="zelvar-card zelvar-section-parametres">
        <h3>Synchronisation entre installations</h3>
        <div className="zelvar-actions-parametres">{boutonsPaquet(definirMessage)}</div>
      </section>
    </section>
  );
}
