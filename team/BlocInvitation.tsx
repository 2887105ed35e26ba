import { useMemo } from 'react';
import type { Invitation } from '../lan_client/invitationsEquipe';
import { Icone } from '../ui/widgets/Icone';
import { encoderQrSvg, OCTETS_MAX } from './qr';

interface Props {
  invitation: Invitation;
  /** The link shown: the stored one, or the running service's address once it has started. */
  lien: string;
  message: string;
  copierLien(): void;
  copierMessage(): void;
  envoyer(): void;
}

/** The current invitation: code, exact link, message, copy and send buttons, and its QR code. */
export function BlocInvitation({ invitation, lien, message, copierLien, copierMessage, envoyer }: Props) {
  // A link longer than a symbol holds gets no image rather than the QR code of a cut address.
  const qr = useMemo(
    () => (lien !== '' && new TextEncoder().encode(lien).length <= OCTETS_MAX ? encoderQrSvg(lien, 200) : null),
    [lien],
  );
  return (
    <div className="zelvar-bloc-invitation" data-testid="bloc-invitation">
      <div className="zelvar-invitation-texte">
        <p>
          Code d'invitation 15 minutes : <strong data-testid="code-invitation-genere">{invitation.code}</strong>
        </p>
        <p className="zelvar-lien-invitation">
          Lien exact : <span data-testid="lien-invitation-genere">{lien}</span>
        </p>
        <pre className="zelvar-message-invitation">{message}</pre>
        <div className="zelvar-equipe-boutons">
          <button type="button" className="zelvar-bouton" onClick={copierLien}>
            <Icone nom="copier" taille={18} />
            Copier le lien
          </button>
          <button type="button" className="zelvar-bouton" onClick={copierMessage}>
            <Icone nom="copier" taille={18} />
            Copier l'invitation
          </button>
          <button type="button" className="zelvar-bouton zelvar-primaire" onClick={envoyer}>
            <Icone nom="partage" taille={18} />
            Envoyer sur WhatsApp
          </button>
        </div>
      </div>
      {qr && (
        <figure className="zelvar-qr-invitation">
          <img src={qr} width={176} height={176} alt={`QR Code invitation ${invitation.code}`} data-testid="qr-invitation-wifi" />
          <figcaption>Scanner pour rejoindre</figcaption>
        </figure>
      )}
    </div>
  );
}
