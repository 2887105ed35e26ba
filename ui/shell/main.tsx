import { StrictMode } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { detecterDepuisLaPage, indicesDeLaPage, pageProprietaireSansReseau } from '../../lan_client/collaborateur/page';
import { jetonDeSession } from '../../lan_client/collaborateur/jeton';
import { App } from './App';
import { prechargerShell } from './ecransDifferes';
import { anticiperLectureDemarrage } from './session/lectureDemarrage';

function racineReact(): Root | null {
  const racine = document.getElementById('racine');
  return racine ? createRoot(racine) : null;
}

function demarrerProprietaire(): void {
  const lecture = anticiperLectureDemarrage();
  // The page's HTML already shows the loading text; waiting for the start-up reads lets React's
  // first render be the lock or set-up screen itself rather than a loading screen drawn twice.
  void lecture.then(() =>
    racineReact()?.render(
      <StrictMode>
        <App />
      </StrictMode>,
    ),
  );
}

// Collaborator pages first: the owner's database is never opened in a collaborator's browser.
// The window and ordinary pages are told apart without any request, so the owner's start-up waits for nothing.
const indices = indicesDeLaPage();
if (pageProprietaireSansReseau(indices)) {
  demarrerProprietaire();
} else {
  // Fetched alongside the service's answer: most pages that get this far are collaborators'; a tab
  // that holds a session token goes straight to the shell.
  const module = import('./AppCollaborateur');
  // An owner's page that got this far never needs it: a failed fetch then means nothing.
  module.catch(() => undefined);
  if (jetonDeSession().lire()) prechargerShell(true);
  void detecterDepuisLaPage(indices)
    .then(async (detection) => {
      if (!detection.estSecondaire) return demarrerProprietaire();
      const { AppCollaborateur } = await module;
      racineReact()?.render(
        <StrictMode>
          <AppCollaborateur detection={detection} />
        </StrictMode>,
      );
    })
    .catch((e: unknown) => {
      // The collaborator's screens could not be fetched (connection lost meanwhile): say so under the loading text.
      const ligne = document.createElement('p');
      ligne.setAttribute('role', 'alert');
      ligne.textContent = `Impossible d'afficher cet écran : ${e instanceof Error ? e.message : String(e)}`;
      document.getElementById('racine')?.append(ligne);
    });
}
