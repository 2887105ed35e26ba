import { type Compte, libelleRole } from '../app/accounts';

interface Props {
  comptes: readonly Compte[];
  inviter(compte: Compte): void;
  basculer(compte: Compte): void;
}

function badge(couleur: 'vert' | 'orange' | 'rouge', texte: string) {
  return <span className={`zelvar-badge-equipe zelvar-badge-${couleur}`}>{texte}</span>;
}

/** Every account of the installation, with the collaborators' actions. */
export function TableComptes({ comptes, inviter, basculer }: Props) {
  return (
    <div className="zelvar-equipe-defilement" role="region" aria-label="Comptes de l'équipe" tabIndex={0}>
      <table className="zelvar-table-equipe" data-testid="table-comptes-equipe">
        <thead>
          <tr>
            <th>Identifiant</th>
            <th>Nom</th>
            <th className="zelvar-centre">Rôle</th>
            <th className="zelvar-centre">Premier accès</th>
            <th>Statut</th>
            <th>Actions</th>
          </tr>
        </thead>
        <tbody>
          {comptes.map((c) => {
            const proprietaire = c.role === 'proprietaire';
            return (
              <tr key={c.id} data-identifiant={c.identifiant}>
                <td>{c.identifiant}</td>
                <td>{c.nom_complet}</td>
                <td className="zelvar-centre">{libelleRole(c.role)}</td>
                <td className="zelvar-centre">
                  {proprietaire ? '—' : c.premier_acces ? badge('orange', 'À personnaliser') : badge('vert', 'Personnalisé')}
                </td>
                <td>{c.actif ? badge('vert', 'Actif') : badge('rouge', 'Révoqué')}</td>
                <td>
                  {proprietaire ? (
                    <span className="zelvar-equipe-discret">Maître</span>
                  ) : (
                    <div className="zelvar-equipe-boutons">
                      {c.actif && (
                        <button type="button" className="zelvar-bouton zelvar-petit" onClick={() => inviter(c)}>
                          Inviter (15 min)
                        </button>
                      )}
                      <button
                        type="button"
                        className={`zelvar-bouton zelvar-petit${c.actif ? ' zelvar-destructif' : ''}`}
                        onClick={() => basculer(c)}
                      >
                        {c.actif ? 'Révoquer' : 'Réactiver'}
                      </button>
                    </div>
                  )}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}
