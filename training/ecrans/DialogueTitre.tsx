import { useState } from 'react';
import { EDITEUR } from '../../app/definitions/editeur';
import { messageTitre, produireTitrePdf, textesTitre, type DemandeTitre } from '../../documents/titres';
import { Dialogue } from '../../ui/widgets/Dialogue';
import type { DemandeSansApprenant } from '../regles/titres';
import { ImagesSignature } from './ImagesSignature';

interface Props {
  demande: DemandeSansApprenant;
  apprenant: string;
  onFermer: () => void;
  /** The screen's message line gets the outcome too. */
  onMessage: (message: string) => void;
}

/** A certificate or the diploma on screen, with its download as an A4 PDF. */
export function DialogueTitre({ demande, apprenant, onFermer, onMessage }: Props) {
  const complete: DemandeTitre = { ...demande, apprenant };
  const textes = textesTitre(complete);
  const [enCours, definirEnCours] = useState(false);
  const [message, definirMessage] = useState('');

  async function telecharger() {
    if (enCours) return;
    definirEnCours(true);
    definirMessage('');
    let texte: string;
    try {
      texte = messageTitre(await produireTitrePdf(complete));
    } catch (erreur) {
      texte = messageTitre({ erreur });
    }
    definirMessage(texte);
    onMessage(texte);
    definirEnCours(false);
  }

  return (
    <Dialogue titre="Titre officiel ZELVAR" testId="dialogue-titre" onFermer={onFermer} largeurMax={760}>
      <div className="zelvar-titre-tete">
        <h3 className="zelvar-dialogue-titre">{textes.enteteDialogue}</h3>
        <button type="button" className="zelvar-bouton" onClick={onFermer}>
          Fermer
        </button>
      </div>
      <div className="zelvar-titre-carte" data-testid="carte-titre">
        <div className="zelvar-titre-bande" />
        <div className="zelvar-titre-bandeau">
          <div>
            <div className="zelvar-titre-marque">ZELVAR</div>
            <div className="zelvar-titre-devise">{EDITEUR.devise}</div>
            <div className="zelvar-titre-contact">{EDITEUR.telephone}</div>
          </div>
          <img className="zelvar-titre-logo" src={EDITEUR.logo.chemin} alt="Logo officiel ZELVAR" />
          <div className="zelvar-titre-meta">
            <div>
              <strong>Réf. :</strong> <span data-testid="reference-titre">{demande.reference}</span>
            </div>
            <div>Réussite : {demande.dateReussite}</div>
            <div>Délivré le : {demande.dateDelivrance}</div>
          </div>
        </div>
        <div className="zelvar-titre-ligne">{textes.ligneTitre}</div>
        <div className="zelvar-titre-nom">{apprenant}</div>
        <p className="zelvar-titre-enonce">{textes.enonceDialogue}</p>
        <div className="zelvar-titre-signature">
          <div className="zelvar-titre-fait">
            Fait à {EDITEUR.villeSignature}, le {demande.dateDelivrance}
          </div>
          <div className="zelvar-titre-pour">POUR ZELVAR</div>
          <div className="zelvar-titre-signataire">{EDITEUR.signataireTitre}</div>
          <ImagesSignature className="zelvar-titre-images" />
          <div className="zelvar-titre-regle" />
          <div className="zelvar-titre-nom-signataire">{EDITEUR.signataireNom}</div>
        </div>
      </div>
      {message && (
        <p className="zelvar-titre-message" role="alert" data-testid="message-titre">
          {message}
        </p>
      )}
      <div className="zelvar-dialogue-actions">
        <button
          type="button"
          className="zelvar-bouton zelvar-primaire"
          data-testid="telecharger-titre-pdf"
          disabled={enCours}
          onClick={() => void telecharger()}
        >
          Télécharger en PDF officiel
        </button>
      </div>
    </Dialogue>
  );
}
