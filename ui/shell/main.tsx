import { jetonDeSession } from '../../lan_client/collaborateur/jeton';
import { detecterDepuisLaPage, indicesDeLaPage, pageProprietaireSansReseau } from '../../lan_client/collaborateur/page';
import { lecteurInstantane } from '../../lan_client/collaborateur/lectureArrierePlan';
import { anticiperReprise } from '../../lan_client/collaborateur/reprise';

// This entry only chooses the side: the owner's page and a collaborator's each load their own code,
// so a phone's join screen waits for neither the owner's store nor its lock screen.

/** Says so under the loading text when a side's code could not be fetched (connection lost meanwhile). */
function signalerEchec(e: unknown): void {
  const ligne = document.createElement('p');
  ligne.setAttribute('role', 'alert');
  ligne.textContent = `Impossible d'afficher cet écran : ${e instanceof Error ? e.message : String(e)}`;
  document.getElementById('racine')?.append(ligne);
}

const demarrerProprietaire = () => import('./demarrageProprietaire').then((m) => m.demarrerProprietaire());

// Collaborator pages first: the owner's database is never opened in a collaborator's browser.
// The window and ordinary pages are told apart without any request, so the owner's start-up waits for nothing.
const indices = indicesDeLaPage();
if (pageProprietaireSansReseau(indices)) {
  demarrerProprietaire().catch(signalerEchec);
} else {
  // Fetched alongside the service's answer: most pages that get this far are collaborators'.
  const collaborateur = import('./demarrageCollaborateur');
  // An owner's page that got this far never needs it: a failed fetch then means nothing.
  collaborateur.catch(() => undefined);
  // A tab that holds a session token goes straight to the shell (the module the shell's lazy screen
  // loads), over the snapshot with the offline queue laid on it (the module the queue loads on first
  // use). The snapshot is asked for now, beside Info, and received off the page's thread: its answer
  // travels and is decoded while the code loads.
  const jeton = jetonDeSession().lire();
  const reprise = jeton ? anticiperReprise(lecteurInstantane(), jeton) : null;
  if (jeton) {
    import('./ShellComplet').catch(() => undefined);
    import('../../lan_client/collaborateur/brouillons').catch(() => undefined);
  }
  detecterDepuisLaPage(indices)
    .then(async (detection) => {
      if (!detection.estSecondaire) return demarrerProprietaire();
      (await collaborateur).demarrerCollaborateur(detection, reprise);
    })
    .catch(signalerEchec);
}
