import { useEffect, useLayoutEffect } from 'react';
import { ajusterTexte } from '../../widgets/ajusterTexte';

/** Finds the element to fit: the given one, or the first match of `selecteur` inside `cadre`. */
export interface CibleTitre {
  element?: HTMLElement | null;
  cadre?: HTMLElement | null;
  selecteur?: string;
}

function trouver(cible: () => HTMLElement | null): HTMLElement | null {
  try {
    return cible();
  } catch {
    return null;
  }
}

/**
 * On the phone profile the title is fitted to one line; elsewhere any fitted size is removed.
 * Runs again on resize and orientation change and whenever one of `declencheurs` changes.
 */
export function useAjustementTitre(
  cible: () => HTMLElement | null,
  telephone: boolean,
  declencheurs: readonly unknown[],
  tailleMin = 10,
  tailleMax = 16.5,
): void {
  useLayoutEffect(() => {
    const element = trouver(cible);
    if (!element) return;
    if (telephone) ajusterTexte(element, tailleMin, tailleMax);
    else {
      element.style.fontSize = '';
      element.style.letterSpacing = '';
    }
  }, [telephone, tailleMin, tailleMax, ...declencheurs]);

  useEffect(() => {
    if (!telephone) return;
    const ajuster = () => {
      const element = trouver(cible);
      if (element) ajusterTexte(element, tailleMin, tailleMax);
    };
    window.addEventListener('resize', ajuster);
    window.addEventListener('orientationchange', ajuster);
    return () => {
      window.removeEventListener('resize', ajuster);
      window.removeEventListener('orientationchange', ajuster);
    };
  }, [telephone, tailleMin, tailleMax]);
}
