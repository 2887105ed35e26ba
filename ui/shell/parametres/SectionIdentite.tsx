import type { ProfilOrganisation } from '../../../app/accounts';
import { OptionsPays } from '../../input';
import { avecPays } from './reglesParametres';

interface Props {
  profil: ProfilOrganisation;
  modifier: (profil: ProfilOrganisation) => void;
  enregistrer: () => void;
}

type CleTexte = 'nomOrganisme' | 'villeSignature' | 'signataireFonction' | 'signataireNom' | 'mentionsDroite';

/** "Identité": typing changes the shell's profile at once; the button stores it. Nothing is checked. */
export function SectionIdentite({ profil, modifier, enregistrer }: Props) {
  const saisir = (cle: CleTexte) => (e: { target: { value: string } }) => modifier({ ...profil, [cle]: e.target.value });
  return (
    <form
      id="rubrique-identite"
      className="zelvar-card zelvar-section-parametres"
      onSubmit={(e) => {
        e.preventDefault();
        enregistrer();
      }}
    >
      <h3>Identité de votre entreprise et documents A4</h3>
      <div className="zelvar-grille-parametres">
        <label className="zelvar-param-champ zelvar-plein">
          <span>Entreprise *</span>
          <input type="text" data-testid="param-nom-org" value={profil.nomOrganisme} onChange={saisir('nomOrganisme')} />
        </label>
        <label className="zelvar-param-champ zelvar-plein">
          <span>Pays & devise</span>
          <select data-testid="param-pays" value={profil.paysCode} onChange={(e) => modifier(avecPays(profil, e.target.value))}>
            <OptionsPays />
          </select>
        </label>
        <label className="zelvar-param-champ zelvar-demi">
          <span>Ville signature</span>
          <input type="text" data-testid="param-ville" value={profil.villeSignature} onChange={saisir('villeSignature')} />
        </label>
        <label className="zelvar-param-champ zelvar-demi">
          <span>Fonction</span>
          <input type="text" data-testid="param-fonction" value={profil.signataireFonction} onChange={saisir('signataireFonction')} />
        </label>
        <label className="zelvar-param-champ zelvar-demi">
          <span>Signataire</span>
          <input type="text" data-testid="param-signataire" value={profil.signataireNom} onChange={saisir('signataireNom')} />
        </label>
        <label className="zelvar-param-champ zelvar-plein">
          <span>Mentions en-tête A4</span>
          <textarea data-testid="param-mentions" rows={3} value={profil.mentionsDroite} onChange={saisir('mentionsDroite')} />
        </label>
      </div>
      <div className="zelvar-actions-parametres">
        <button type="submit" className="zelvar-bouton zelvar-primaire" data-testid="btn-sauver-structure">
          Enregistrer l'identité
        </button>
      </div>
    </form>
  );
}
