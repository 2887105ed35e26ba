import type { ReactNode } from 'react';
import { profilAvecDefauts } from '../../app/accounts';
import { TABLES_MODULES } from '../../app/definitions';
import { prechaufferTables, type ResultatRestauration } from '../../app/store';
import { BoutonsPaquetSync } from '../../exchange/BoutonsPaquetSync';
import { BoutonsSauvegarde } from '../../exchange/BoutonsSauvegarde';
import { ConflitsSync } from '../../exchange/ConflitsSync';
import type { SessionShell } from './session/contexteSession';

/** Called after a restore, an import or a resolution wrote records: the LAN bridge republishes then. */
export type ApresModificationDonnees = () => void | Promise<void>;

/** Screens read the new data: counts now, the tables' memory copy in the background, then the bridge. */
async function donneesRemplacees(session: SessionShell, apres?: ApresModificationDonnees): Promise<void> {
  void session.recompter();
  // A collaborator's page reads the owner's snapshot, never a database of its own.
  if (!session.estCollaborateur) {
    void prechaufferTables(TABLES_MODULES).catch(() => {
      // Only a warm-up: a failed read is read again, and reported, by the screen that needs it.
    });
  }
  await apres?.();
}

const identifiant = (session: SessionShell) => session.compte?.identifiant || 'proprietaire';

export function boutonsSauvegarde(session: SessionShell, apres?: ApresModificationDonnees) {
  return (signaler: (message: string) => void): ReactNode => (
    <BoutonsSauvegarde
      utilisateur={identifiant(session)}
      structure={session.profil}
      signaler={signaler}
      apresRestauration={async (resultat: ResultatRestauration) => {
        if (resultat.structure) session.definirProfil(profilAvecDefauts(resultat.structure));
        await donneesRemplacees(session, apres);
      }}
    />
  );
}

export function boutonsPaquet(session: SessionShell, apres?: ApresModificationDonnees) {
  return (signaler: (message: string) => void): ReactNode => (
    <BoutonsPaquetSync utilisateur={identifiant(session)} signaler={signaler} apresImport={() => donneesRemplacees(session, apres)} />
  );
}

export function dialogueConflits(session: SessionShell, apres?: ApresModificationDonnees): ReactNode {
  return <ConflitsSync utilisateur={identifiant(session)} apresResolution={() => donneesRemplacees(session, apres)} />;
}
