/**
 * Signing an idle collaborator out: a phone left on the counter must not keep a session open.
 * Presses anywhere count as activity; the check runs every 15 seconds, and once more when a page
 * that was hidden comes back (timers of hidden pages are slowed or stopped by browsers).
 */

export const DELAI_INACTIVITE_MS = 300_000;
export const PERIODE_VERIFICATION_MS = 15_000;
export const MESSAGE_INACTIVITE = 'Session Wi-Fi expirée après 5 minutes d\'inactivité.';
export const MESSAGE_RETOUR_APRES_MASQUAGE = 'Session Wi-Fi fermée après 5 minutes d\'inactivité.';

export interface CiblesInactivite {
  /** Receives "pointerdown" and "keydown" from anywhere in the page. */
  fenetre: EventTarget;
  /** Receives "visibilitychange" and tells whether the page is hidden. */
  document: EventTarget & { visibilityState: string };
}

/**
 * Watches activity; calls `expirer` once with the message to show, then stops watching.
 * Returns the function that stops watching (at sign-out).
 */
export function surveillerInactivite(
  cibles: CiblesInactivite,
  expirer: (message: string) => void,
  maintenant: () => number = Date.now,
): () => void {
  let derniereActivite = maintenant();
  let masqueeDepuis: number | null = null;
  const activite = () => {
    derniereActivite = maintenant();
  };
  const arreter = () => {
    clearInterval(minuterie);
    cibles.fenetre.removeEventListener('pointerdown', activite);
    cibles.fenetre.removeEventListener('keydown', activite);
    cibles.document.removeEventListener('visibilitychange', visibilite);
  };
  const fin = (message: string) => {
    arreter();
    expirer(message);
  };
  function visibilite() {
    if (cibles.document.visibilityState === 'hidden') {
      masqueeDepuis = maintenant();
      return;
    }
    const depuis = masqueeDepuis;
    masqueeDepuis = null;
    if (depuis !== null && maintenant() - depuis >= DELAI_INACTIVITE_MS) fin(MESSAGE_RETOUR_APRES_MASQUAGE);
  }
  const minuterie = setInterval(() => {
    if (maintenant() - derniereActivite >= DELAI_INACTIVITE_MS) fin(MESSAGE_INACTIVITE);
  }, PERIODE_VERIFICATION_MS);
  cibles.fenetre.addEventListener('pointerdown', activite);
  cibles.fenetre.addEventListener('keydown', activite);
  cibles.document.addEventListener('visibilitychange', visibilite);
  return arreter;
}
