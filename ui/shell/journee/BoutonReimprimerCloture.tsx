import { useState } from 'react';
import type { ProfilOrganisation } from '../../../app/accounts';
import type { EntreeJournal } from '../../../app/store';
import { enregistrerRapport, lireClotureDe } from './servicesCloture';

/** A close's journal row prints its report again, with the changes made since. */
export function BoutonReimprimerCloture({ entree, structure }: { entree: EntreeJournal; structure: ProfilOrganisation }) {
  const [message, definirMessage] = useState('');
  const [enCours, definirEnCours] = useState(false);
  async function imprimer() {
    definirEnCours(true);
    try {
      const lue = await lireClotureDe(entree);
      definirMessage(lue ? await enregistrerRapport(lue, structure, structure.devise) : 'Clôture illisible : détails absents.');
    } catch (e) {
      definirMessage(e instanceof Error ? e.message : String(e));
    } finally {
      definirEnCours(false);
    }
  }
  return (
    <span className="zelvar-journal-action">
      {' '}
      <button type="button" className="zelvar-bouton" data-testid="btn-reimprimer-cloture-journal" disabled={enCours} onClick={() => void imprimer()}>
        Réimprimer le rapport
      </button>
      {message && <span role="status"> {message}</span>}
    </span>
  );
}
