import { useRef, useState } from 'react';
import type { ResultatRestauration } from '../app/store';
import { ChoixFichier } from './ChoixFichier';
import { lireFichierTexte } from './fichiers';
import { MESSAGES_ECHANGE } from './messages';
import { ModaleSauvegarde, type ModeSauvegarde } from './ModaleSauvegarde';
import { apercuRestauration, dechiffrerPourRestauration, exporterSauvegarde, restaurerContenu } from './servicesSauvegarde';

/** A restore goes in two steps: the passphrase, then what it will replace, confirmed. */
type Dialogue = { mode: 'export' } | { mode: 'import'; texte: string; contenu?: Record<string, unknown>; apercu?: string } | null;

export interface PropsBoutonsSauvegarde {
  /** Identifier written into the journal. */
  utilisateur: string;
  /** The profile in use, written into the backup. */
  structure: unknown;
  /** The settings screen's message line. */
  signaler: (message: string) => void;
  /** After a restore: the shell takes the restored profile, recounts and republishes. */
  apresRestauration: (resultat: ResultatRestauration) => void | Promise<void>;
}

/** The settings buttons "Exporter sauvegarde AES-256-GCM" and "Restaurer sauvegarde", with their dialog. */
export function BoutonsSauvegarde({ utilisateur, structure, signaler, apresRestauration }: PropsBoutonsSauvegarde) {
  const [dialogue, definirDialogue] = useState<Dialogue>(null);
  /** Back or Escape was asked for while the dialog worked: it says why it stays. */
  const [fermetureRefusee, definirFermetureRefusee] = useState(false);
  const occupe = useRef(false);

  // The back action (and Escape) closes the dialog, except while it works: stopping halfway could
  // leave a partial file or a partial restore, so the dialog stays and says so.
  const demanderFermeture = () => {
    if (occupe.current) definirFermetureRefusee(true);
    else definirDialogue(null);
  };

  const choisir = async (fichier: File) => {
    const texte = await lireFichierTexte(fichier);
    // An unreadable file still opens the dialog: the passphrase step reports it like a bad file.
    definirDialogue({ mode: 'import', texte: texte ?? '' });
  };

  const confirmer = async (phrase: string): Promise<string | null> => {
    if (!dialogue) return null;
    occupe.current = true;
    try {
      if (dialogue.mode === 'export') {
        const issue = await exporterSauvegarde(phrase, structure);
        if (!issue.fermer) return issue.message;
        definirDialogue(null);
        signaler(issue.message);
        return null;
      }
      if (!dialogue.contenu) {
        const d = await dechiffrerPourRestauration(dialogue.texte, phrase);
        if (!d.ok) return d.message;
        const a = await apercuRestauration(d.contenu);
        definirDialogue({ ...dialogue, contenu: d.contenu, apercu: MESSAGES_ECHANGE.apercuRestauration(a.modules, a.fiches, a.posterieures) });
        return null;
      }
      const issue = await restaurerContenu(dialogue.contenu, utilisateur);
      if (!issue.fermer) return issue.message;
      definirDialogue(null);
      signaler(issue.message);
      if (issue.resultat) await apresRestauration(issue.resultat);
      return null;
    } catch {
      return MESSAGES_ECHANGE.echecSauvegarde;
    } finally {
      occupe.current = false;
      definirFermetureRefusee(false);
    }
  };

  const mode: ModeSauvegarde | null = dialogue?.mode ?? null;
  return (
    <>
      <button type="button" className="zelvar-bouton" data-testid="btn-exporter-sauvegarde" onClick={() => definirDialogue({ mode: 'export' })}>
        Exporter sauvegarde AES-256-GCM
      </button>
      <ChoixFichier
        testIdLabel="btn-restaurer-sauvegarde"
        testIdInput="input-restaurer-sauvegarde"
        accepte="application/json,.json"
        choisir={(f) => void choisir(f)}
      >
        Restaurer sauvegarde
      </ChoixFichier>
      {mode && (
        <ModaleSauvegarde key={mode} mode={mode} confirmer={confirmer} annuler={() => definirDialogue(null)} fermer={demanderFermeture} fermetureRefusee={fermetureRefusee} apercu={dialogue?.mode === 'import' ? (dialogue.apercu ?? null) : null} />
      )}
    </>
  );
}
