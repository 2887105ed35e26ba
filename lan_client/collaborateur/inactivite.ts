/**
 * Signing an idle collaborator out: a phone left on the counter must not keep a session open.
 * The owner's lock watch, with the collaborator's five minutes and messages.
 */

import { horlogeSysteme, sourceDocument, surveillerSession, type RegleInactivite } from '../../app/accounts/verrouillage';

export const DELAI_INACTIVITE_MS = 300_000;
export const MESSAGE_INACTIVITE = "Session Wi-Fi expirée après 5 minutes d'inactivité.";
export const MESSAGE_RETOUR_APRES_MASQUAGE = "Session Wi-Fi fermée après 5 minutes d'inactivité.";

export const REGLE_COLLABORATEUR: RegleInactivite = Object.freeze({
  delaiMs: DELAI_INACTIVITE_MS,
  raisons: { inactivite: MESSAGE_INACTIVITE, arrierePlan: MESSAGE_RETOUR_APRES_MASQUAGE },
});

export interface CiblesInactivite {
  /** Receives "pointerdown" and "keydown" from anywhere in the page. */
  fenetre: EventTarget;
  /** Receives "visibilitychange" and tells whether the page is hidden. */
  document: EventTarget & { visibilityState: DocumentVisibilityState };
}

/** Watches activity; calls `expirer` once with the message to show. Returns the function that stops watching. */
export function surveillerInactivite(cibles: CiblesInactivite, expirer: (message: string) => void): () => void {
  return surveillerSession(expirer, sourceDocument(cibles.document, cibles.fenetre), horlogeSysteme, REGLE_COLLABORATEUR);
}
