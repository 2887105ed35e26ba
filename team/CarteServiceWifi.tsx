import { libelleRole } from '../app/accounts';
import type { SessionWifi, StatutWifi, StockageWifi } from '../lan_client/documentsWifi';
import { MESSAGES_WIFI } from '../lan_client/serviceWifi';
import { Icone } from '../ui/widgets/Icone';

// Made when a session's time is first shown: the first formatter of a page loads the locale data.
let heure: Intl.DateTimeFormat | null = null;
const formaterHeure = (ms: number): string =>
  (heure ??= new Intl.DateTimeFormat('fr-FR', { hour: '2-digit', minute: '2-digit', second: '2-digit' })).format(new Date(ms));

interface Props {
  statut: StatutWifi;
  message: string;
  basculer(): void;
  revoquer(session: SessionWifi): void;
}

/** What the owner must know of the service's own files: writes refused, or a state file found unreadable. */
function AlerteStockage({ stockage }: { stockage: StockageWifi }) {
  if (stockage.ok && !stockage.fichier_illisible) return null;
  return (
    <div className="zelvar-ligne-message zelvar-alerte zelvar-alerte-stockage" role="alert" data-testid="alerte-stockage-wifi">
      {!stockage.ok && (
        <span>
          {stockage.erreur || "Enregistrement impossible sur l'appareil maître (disque plein ?)."} Les changements des
          collaborateurs sont refusés et restent sur leurs appareils jusqu'à ce que de la place soit libérée ; le partage
          les reprend alors de lui-même.
        </span>
      )}
      {stockage.fichier_illisible && (
        <span>
          Le fichier d'état du partage Wi-Fi était illisible au démarrage : il a été gardé sous le nom «{' '}
          {stockage.fichier_illisible} ». Le partage a repris ce que ses journaux contenaient encore ; les appareils
          connectés avant peuvent devoir se reconnecter.
        </span>
      )}
    </div>
  );
}

/** The LAN service: status, switch, the screen's message line and the connected devices. */
export function CarteServiceWifi({ statut, message, basculer, revoquer }: Props) {
  return (
    <div className="zelvar-card zelvar-carte-equipe">
      <h2>Partage Wi-Fi local multi-appareils</h2>
      <p className="zelvar-equipe-discret">
        Transformez cet appareil maître en serveur Wi-Fi local (zéro cloud). Vos collaborateurs se connectent via leur
        navigateur ou QR Code sur le même réseau Wi-Fi.
      </p>
      <div className="zelvar-equipe-ligne">
        <span
          className={`zelvar-badge-wifi ${statut.actif ? 'zelvar-badge-actif' : 'zelvar-badge-arrete'}`}
          data-testid="badge-serveur-wifi"
        >
          {statut.actif ? `Actif · ${statut.url_base}` : 'Serveur Wi-Fi arrêté'}
        </span>
        <button
          type="button"
          className={`zelvar-bouton ${statut.actif ? 'zelvar-destructif' : 'zelvar-primaire'}`}
          data-testid="btn-toggle-wifi"
          onClick={basculer}
        >
          <Icone nom="equipe" taille={18} />
          {statut.actif ? 'Arrêter le partage Wi-Fi' : 'Activer le partage Wi-Fi local'}
        </button>
      </div>
      {statut.actif && statut.port_precedent !== undefined && (
        <p className="zelvar-avis-port" data-testid="avis-port-change">
          {MESSAGES_WIFI.portChange(statut.port_precedent, statut.port)}
        </p>
      )}
      <p className="zelvar-ligne-message" data-testid="message-equipe" role="status">
        {message && <span>{message}</span>}
      </p>
      <AlerteStockage stockage={statut.stockage} />
      {statut.actif && (
        <div className="zelvar-cadre-appareils">
          <h3>Appareils secondaires connectés ({statut.sessions.length})</h3>
          {statut.sessions.length === 0 ? (
            <p className="zelvar-equipe-discret">
              Aucun collaborateur connecté pour le moment. Créez un collaborateur ci-dessous et partagez-lui son QR Code
              ou son lien d'invitation (15 min).
            </p>
          ) : (
            <div className="zelvar-equipe-defilement" role="region" aria-label="Appareils connectés" tabIndex={0}>
              <table className="zelvar-table-equipe">
                <thead>
                  <tr>
                    <th>Collaborateur</th>
                    <th>Rôle</th>
                    <th>Appareil</th>
                    <th className="zelvar-centre">Dernière activité</th>
                    <th className="zelvar-centre">Action</th>
                  </tr>
                </thead>
                <tbody>
                  {statut.sessions.map((s) => (
                    <tr key={s.token}>
                      <td>{`${s.nom_complet} (${s.identifiant})`}</td>
                      <td>{libelleRole(s.role)}</td>
                      <td>{s.device_label}</td>
                      <td className="zelvar-centre">
                        {typeof s.derniere_activite_ms === 'number' ? formaterHeure(s.derniere_activite_ms) : ''}
                      </td>
                      <td className="zelvar-centre">
                        <button type="button" className="zelvar-bouton zelvar-petit zelvar-destructif" onClick={() => revoquer(s)}>
                          Révoquer cet appareil
                        </button>
                      </td>
                    </tr>
                  ))}
                </tbody>
              </table>
            </div>
          )}
        </div>
      )}
    </div>
  );
}
