import { useState } from 'react';
import { ErreurStockage } from '../app/store';
import { ChoixFichier } from './ChoixFichier';
import { fileConflits } from './conflits';
import { lireFichierTexte } from './fichiers';
import { MESSAGES_ECHANGE } from './messages';
import { exporterPaquet, importerTextePaquet } from './servicesPaquet';

export interface PropsBoutonsPaquetSync {
  /** Identifier written into the journal. */
  utilisateur: string;
  /** The team screen's message line. */
  signaler: (message: string) => void;
  /** After an import that wrote records: the shell recounts and the LAN bridge republishes. */
  apresImport?: () => void | Promise<void>;
}

/** "Exporter paquet sync (.json)" and "Importer paquet sync (.json)"; conflicts go to the shared queue. */
export function BoutonsPaquetSync({ utilisateur, signaler, apresImport }: PropsBoutonsPaquetSync) {
  const [occupe, definirOccupe] = useState(false);

  const travailler = async (action: () => Promise<void>) => {
    definirOccupe(true);
    try {
      await action();
    } catch (erreur) {
      signaler(erreur instanceof ErreurStockage ? erreur.message : MESSAGES_ECHANGE.paquetInvalide);
    } finally {
      definirOccupe(false);
    }
  };

  const exporter = () =>
    travailler(async () => {
      signaler(await exporterPaquet());
    });

  const importer = (fichier: File) =>
    travailler(async () => {
      const texte = await lireFichierTexte(fichier);
      const issue = texte === null ? { ok: false as const, message: MESSAGES_ECHANGE.paquetInvalide } : await importerTextePaquet(texte, utilisateur);
      signaler(issue.message);
      if (!issue.ok) return;
      fileConflits.ajouter(issue.bilan.conflits);
      const { ajoutes, remplaces, supprimes } = issue.bilan;
      if (ajoutes + remplaces + supprimes > 0) await apresImport?.();
    });

  return (
    <>
      <button type="button" className="zelvar-bouton" data-testid="btn-exporter-paquet-sync" disabled={occupe} onClick={() => void exporter()}>
        Exporter paquet sync (.json)
      </button>
      <ChoixFichier
        testIdLabel="label-importer-paquet-sync"
        testIdInput="input-importer-paquet-sync"
        accepte="application/json"
        desactive={occupe}
        choisir={(f) => void importer(f)}
      >
        Importer paquet sync (.json)
      </ChoixFichier>
    </>
  );
}
