import { useEffect, useRef } from 'react';
import { calendrierOuvert } from '../../input/fermetureCalendrier';

const MARQUE = 'zelvar-retour';

// Boxes, choices and buttons have no use for Escape: there it is the back, as on any other control.
const CHAMP_DE_SAISIE = ['checkbox', 'radio', 'button', 'submit', 'reset', 'range', 'file'].reduce((s, t) => `${s}:not([type=${t}])`, 'input') + ', select, textarea';

/** Escape in a field where one types (or in a list box) is the field's own. */
export function dansUnChamp(cible: EventTarget | null): boolean {
  return cible instanceof HTMLElement && (cible.matches(CHAMP_DE_SAISIE) || cible.isContentEditable === true);
}

/**
 * The browser's back (and the window's back gesture) and the Escape key raise the shell's back event.
 * A history entry of our own is kept on top so that each platform back comes to the page instead of leaving it.
 */
export function useRetourPlateforme(retour: () => void, actif: boolean): void {
  const rappel = useRef(retour);
  rappel.current = retour;

  useEffect(() => {
    if (!actif) return;
    const etat = window.history.state as Record<string, unknown> | null;
    if (!etat || etat[MARQUE] !== true) window.history.pushState({ ...(etat ?? {}), [MARQUE]: true }, '');

    const surPopstate = () => {
      window.history.pushState({ [MARQUE]: true }, '');
      rappel.current();
    };
    // A calendar closes itself on Escape; remember it was open so that the same key press does not also navigate.
    let calendrierAuDepart = false;
    const surToucheCapture = (e: KeyboardEvent) => {
      if (e.key === 'Escape') calendrierAuDepart = calendrierOuvert();
    };
    const surTouche = (e: KeyboardEvent) => {
      if (e.key !== 'Escape' || e.defaultPrevented || e.repeat) return;
      // Escape in a field belongs to the field (clearing a search, closing its own list): it never navigates.
      if (dansUnChamp(e.target)) return;
      if (calendrierAuDepart && !calendrierOuvert()) return;
      // Taken as back: an open dialog is closed by the back stack, not by the platform as well.
      e.preventDefault();
      rappel.current();
    };
    window.addEventListener('popstate', surPopstate);
    window.addEventListener('keydown', surToucheCapture, true);
    window.addEventListener('keydown', surTouche);
    return () => {
      window.removeEventListener('popstate', surPopstate);
      window.removeEventListener('keydown', surToucheCapture, true);
      window.removeEventListener('keydown', surTouche);
    };
  }, [actif]);
}
