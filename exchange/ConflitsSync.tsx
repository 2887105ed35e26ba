import { useLayoutEffect, useRef, useState, useSyncExternalStore } from 'react';
import { ErreurStockage } from '../app/store';
import { fileConflits, type ChoixConflit, type ConflitSync } from './conflits';
import { ModaleConflitsSync } from './ModaleConflitsSync';
import { appliquerChoix } from './resolution';
import './echange.css';

/**
 * The conflict dialog bound to the application's queue, mounted once by the shell. The outcome of
 * each choice shows in a message line in the page's flow above the open screen, brought into view.
 */
export function ConflitsSync({ utilisateur, apresResolution }: {
  utilisateur: string;
  /** After a record was written: the shell recounts and the LAN bridge republishes. */
  apresResolution?: () => void | Promise<void>;
}) {
  const conflits = useSyncExternalStore(fileConflits.abonner, fileConflits.instantane);
  const [message, definirMessage] = useState('');
  const ligne = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => {
    if (message) ligne.current?.scrollIntoView?.({ block: 'nearest' });
  }, [message]);

  const resoudre = async (conflit: ConflitSync, choix: ChoixConflit) => {
    try {
      const issue = await appliquerChoix(conflit, choix, utilisateur);
      definirMessage(issue.message);
      if (issue.etat === 'rafraichi') {
        fileConflits.rafraichir(conflit, issue.local);
        return;
      }
      fileConflits.retirer(conflit);
      if (issue.etat === 'resolu') await apresResolution?.();
    } catch (erreur) {
      // The conflict stays first in the queue: the user may try again or postpone it.
      definirMessage(erreur instanceof ErreurStockage ? erreur.message : 'Échec de la résolution du conflit.');
    }
  };

  return (
    <>
      <ModaleConflitsSync conflits={conflits} resoudre={resoudre} fermer={() => fileConflits.vider()} />
      {message && (
        <div ref={ligne} className="zelvar-ligne-message zelvar-message-conflits" role="status" data-testid="message-conflits">
          <span>{message}</span>
          <button type="button" className="zelvar-bouton" onClick={() => definirMessage('')}>
            Fermer
          </button>
        </div>
      )}
    </>
  );
}
