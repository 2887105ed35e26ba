import { useLayoutEffect, useEffect, type RefObject } from 'react';
import { ajusterTexte } from '../../input/ajusterTexte';

/**
 * On the phone profile the title is fitted to one line; elsewhere any fitted size is removed.
 * Runs again on resize and orientation change and whenever one of `declencheurs` changes.
 */
export function useAjustementTitre(
  ref: RefObject<HTMLElement>,
  telephone: boolean,
  declencheurs: readonly unknown[],
  tailleMin = 10,
  tailleMax = 16.5,
): void {
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    if (telephone) ajusterTexte(element, tailleMin, tailleMax);
    else {
      element.style.fontSize = '';
      element.style.letterSpacing = '';
    }
  }, [telephone, tailleMin, tailleMax, ...declencheurs]);

  useEffect(() => {
    const element = ref.current;
    if (!element || !telephone) return;
    const ajuster = () => ajusterTexte(element, tailleMin, tailleMax);
    window.addEventListener('resize', ajuster);
    window.addEventListener('orientationchange', ajuster);
    return () => {
      window.removeEventListener('resize', ajuster);
      window.removeEventListener('orientationchange', ajuster);
    };
  }, [ref, telephone, tailleMin, tailleMax]);
}
