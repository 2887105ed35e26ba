import { APPLICATION } from '../../app/definitions';
import { EDITEUR } from '../../app/definitions/editeur';
import { LicencesTierces } from './LicencesTierces';
import { ImagesSignature } from './ImagesSignature';
import '../formation.css';

/** The application's identity, version and publisher, then the third-party notices. */
export function EcranAPropos() {
  return (
    <section className="zelvar-apropos zelvar-card zelvar-apropos-carte" data-testid="ecran-apropos">
      <div className="zelvar-apropos-identite">
        <img className="zelvar-apropos-icone" src="favicon.svg" width={58} height={58} alt={`Logo HDR ${APPLICATION.nom}`} />
        <span className="zelvar-apropos-plaque">
          <img src={EDITEUR.logo.chemin} alt="Logo officiel ZELVAR" />
        </span>
        <div>
          <h2>À propos — {APPLICATION.nom}</h2>
          <p className="zelvar-apropos-version">Version publique {APPLICATION.version}</p>
        </div>
      </div>
      <p>{APPLICATION.finalite}</p>
      <p className="zelvar-apropos-lignes">
        <strong>Version publique :</strong> {APPLICATION.version}
        <br />
        <strong>Assistance officielle ZELVAR (WhatsApp) :</strong> {EDITEUR.telephone}
        <br />
        <strong>Portail officiel :</strong> {EDITEUR.siteWeb}
      </p>
      <hr />
      <div className="zelvar-editeur" data-testid="carte-editeur">
        <div className="zelvar-editeur-etiquette">Éditeur officiel</div>
        <div className="zelvar-editeur-devise">{EDITEUR.devise}</div>
        <div className="zelvar-editeur-signature">
          <div className="zelvar-editeur-pour">POUR ZELVAR</div>
          <div className="zelvar-editeur-titre">{EDITEUR.signataireTitre}</div>
          <ImagesSignature className="zelvar-editeur-images" />
          <div className="zelvar-editeur-regle" />
          <div className="zelvar-editeur-nom">{EDITEUR.signataireNom}</div>
        </div>
      </div>
      <LicencesTierces />
    </section>
  );
}
