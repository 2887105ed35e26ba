import { useEffect, useRef, useState } from 'react';
import { Dialogue } from '../ui/widgets/Dialogue';
import { MESSAGES_ECHANGE } from './messages';
import './echange.css';

export type ModeSauvegarde = 'export' | 'import';

/** Shown when closing is asked for while the dialog works. */
export const ATTENTE_FIN_SAUVEGARDE = "Traitement en cours… La fenêtre ne peut pas être fermée avant la fin de l'opération.";

/**
 * The passphrase dialog of a backup export or restore. `confirmer` returns the error to show, or
 * null when the dialog closes; every button is disabled while it works, and a request to close
 * meanwhile (`fermetureRefusee`) is answered in its status line. Back and Escape ask `fermer`,
 * which refuses while it works; a press beside the box never closes it.
 */
export function ModaleSauvegarde({ mode, confirmer, annuler, fermer = annuler, fermetureRefusee = false, apercu = null }: {
  mode: ModeSauvegarde;
  confirmer: (phrase: string) => Promise<string | null>;
  annuler: () => void;
  fermer?: () => void;
  fermetureRefusee?: boolean;
  /** A restore whose passphrase was right: what it will replace, shown before it is confirmed. */
  apercu?: string | null;
}) {
  const [phrase, definirPhrase] = useState('');
  const [confirmation, definirConfirmation] = useState('');
  const [erreur, definirErreur] = useState('');
  const [occupe, definirOccupe] = useState(false);
  // The passphrase field goes away once the file is read: the keyboard moves to what the restore replaces.
  const avertissement = useRef<HTMLParagraphElement>(null);
  useEffect(() => {
    if (apercu !== null) avertissement.current?.focus();
  }, [apercu]);

  const valider = async () => {
    if (occupe) return;
    // A backup is only as good as the passphrase remembered: typed twice, a slip shows now, not at the restore.
    if (mode === 'export' && phrase.length >= 6 && phrase !== confirmation) {
      definirErreur(MESSAGES_ECHANGE.phrasesDifferentes);
      return;
    }
    definirOccupe(true);
    definirErreur('');
    try {
      const message = await confirmer(phrase);
      if (message !== null) definirErreur(message);
    } finally {
      definirOccupe(false);
    }
  };

  return (
    <Dialogue titre="Sauvegarde chiffrée AES-256-GCM" testId="modal-sauvegarde" onFermer={fermer} fermerSurFond={false} largeurMax={460} aria-busy={occupe}>
      <form
        onSubmit={(e) => {
          e.preventDefault();
          void valider();
        }}
      >
        <h2 className="zelvar-dialogue-titre">{mode === 'export' ? 'Exporter une sauvegarde chiffrée' : 'Restaurer une sauvegarde chiffrée'}</h2>
        <p className="zelvar-modal-note">
          Chiffrement local AES-256-GCM (PBKDF2 600 000 itérations). Conservez soigneusement cette phrase secrète.
        </p>
        {apercu !== null ? (
          <p ref={avertissement} tabIndex={-1} className="zelvar-modal-avertissement" data-testid="apercu-restauration">
            {apercu}
          </p>
        ) : (
          <>
            <label className="zelvar-champ">
              <span>Phrase secrète *</span>
              <input
                type="password"
                autoComplete={mode === 'export' ? 'new-password' : 'current-password'}
                placeholder="6 caractères minimum"
                data-testid="input-phrase-sauvegarde"
                value={phrase}
                disabled={occupe}
                onChange={(e) => {
                  definirPhrase(e.target.value);
                  definirErreur('');
                }}
              />
            </label>
            {mode === 'export' && (
              <label className="zelvar-champ">
                <span>Confirmer la phrase secrète *</span>
                <input
                  type="password"
                  autoComplete="new-password"
                  data-testid="input-phrase-sauvegarde-confirmation"
                  value={confirmation}
                  disabled={occupe}
                  onChange={(e) => {
                    definirConfirmation(e.target.value);
                    definirErreur('');
                  }}
                />
              </label>
            )}
          </>
        )}
        <p className="zelvar-modal-erreur" role="alert" data-testid="erreur-sauvegarde">
          {erreur}
        </p>
        <p className="zelvar-modal-note" role="status" data-testid="statut-sauvegarde">
          {occupe ? (fermetureRefusee ? ATTENTE_FIN_SAUVEGARDE : 'Traitement en cours…') : ''}
        </p>
        <div className="zelvar-dialogue-actions">
          <button type="button" className="zelvar-bouton" disabled={occupe} onClick={annuler}>
            Annuler
          </button>
          <button type="submit" className="zelvar-bouton zelvar-primaire" data-testid="confirmer-sauvegarde" disabled={occupe}>
            {mode === 'export' ? 'Chiffrer et enregistrer' : apercu !== null ? 'Confirmer la restauration' : 'Déchiffrer et restaurer'}
          </button>
        </div>
      </form>
    </Dialogue>
  );
}
