import { useCallback, useRef, useState } from 'react';

/**
 * A state value changed only by a pure transition. Unlike useReducer, the value after a dispatch
 * is readable at once (`lire`), so that an operation can dispatch, then act on the result (write
 * a draft, remember the view) in the same event.
 */
export function useEtatReduit<E, A>(transition: (etat: E, action: A) => E, initial: () => E): [E, (action: A) => E, () => E] {
  const [etat, poser] = useState(initial);
  const courant = useRef(etat);
  const envoyer = useCallback(
    (action: A) => {
      const suivant = transition(courant.current, action);
      courant.current = suivant;
      poser(suivant);
      return suivant;
    },
    [transition],
  );
  const lire = useCallback(() => courant.current, []);
  return [etat, envoyer, lire];
}
