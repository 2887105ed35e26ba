import { libelleRole } from '../../app/accounts/roles';
import type { ClientCollaborateur } from './client';
import './collaborateur.css';

/** The status line of a collaborator's page, above the header. */
export function BanniereWifi({ client, deconnecter }: { client: ClientCollaborateur; deconnecter: () => void }) {
  const { compte, enLigne, enAttente, message } = client;
  if (!compte) return null;
  const statut = enLigne ? 'Connecté au Wi-Fi équipe' : 'Hors ligne (brouillons locaux actifs)';
  return (
    <div className={`zelvar-banniere-wifi${enLigne ? '' : ' hors-ligne'}`} data-testid="banniere-wifi-secondaire">
      <div className="zelvar-banniere-wifi-ligne">
        <p className="zelvar-banniere-wifi-texte" data-testid="statut-wifi-secondaire">
          {statut} · {compte.nom_complet} ({libelleRole(compte.role)})
          {enAttente > 0 && (
            <>
              {' '}
              <strong data-testid="compteur-brouillons-wifi">· {enAttente} opération(s) en attente</strong>
            </>
          )}
        </p>
        <div className="zelvar-banniere-wifi-boutons">
          <button type="button" className="zelvar-bouton zelvar-petit" data-testid="btn-sync-wifi-maintenant" onClick={() => void client.tour(true)}>
            Synchroniser
          </button>
          <button type="button" className="zelvar-bouton zelvar-petit" data-testid="btn-deconnexion-wifi" onClick={deconnecter}>
            Déconnexion
          </button>
        </div>
      </div>
      {message && (
        <p className="zelvar-banniere-wifi-message" role="status" data-testid="message-wifi-secondaire">
          {message}
        </p>
      )}
    </div>
  );
}
