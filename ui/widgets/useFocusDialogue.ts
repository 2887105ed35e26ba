import { useEffect, type RefObject } from 'react';

const FOCUSABLES = 'button:not(:disabled), [href], input:not(:disabled), select:not(:disabled), textarea:not(:disabled), [tabindex]:not([tabindex="-1"])';

/**
 * Keyboard focus for a modal dialog: it moves into the dialog when it opens (onto the dialog
 * itself, so nothing is chosen by a stray Enter), Tab and Shift+Tab cycle inside it, and it goes
 * back to where it was once the dialog closes.
 */
export function useFocusDialogue(dialogue: RefObject<HTMLElement>, ouvert: boolean): void {
  useEffect(() => {
    const boite = dialogue.current;
    if (!ouvert || !boite) return undefined;
    const avant = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    if (!boite.contains(document.activeElement)) boite.focus();
    const surTouche = (e: KeyboardEvent) => {
      if (e.key !== 'Tab') return;
      const elements = [...boite.querySelectorAll<HTMLElement>(FOCUSABLES)];
      if (elements.length === 0) {
        e.preventDefault();
        return;
      }
      const premier = elements[0];
      const dernier = elements[elements.length - 1];
      const actif = document.activeElement;
      const dehors = !boite.contains(actif);
      if (e.shiftKey && (dehors || actif === premier || actif === boite)) {
        e.preventDefault();
        dernier.focus();
      } else if (!e.shiftKey && (dehors || actif === dernier)) {
        e.preventDefault();
        premier.focus();
      }
    };
    document.addEventListener('keydown', surTouche);
    return () => {
      document.removeEventListener('keydown', surTouche);
      if (avant?.isConnected) avant.focus();
    };
  }, [dialogue, ouvert]);
}
