import { useEffect, useRef, type FocusEvent, type RefObject } from 'react';
import type { Vue } from './types';

/** The control the keyboard was on in the list: its record's row and how to find it again. */
interface Commande {
  ligne: string | null;
  testId: string | null;
  nom: string | null;
}

function decrire(el: Element): Commande {
  return {
    ligne: el.closest('[data-id]')?.getAttribute('data-id') ?? null,
    testId: el.getAttribute('data-testid'),
    nom: el.getAttribute('aria-label') ?? el.textContent,
  };
}

function retrouver(racine: HTMLElement, c: Commande): HTMLElement | null {
  const dans = c.ligne ? racine.querySelector<HTMLElement>(`tr[data-id="${CSS.escape(c.ligne)}"]`) : racine;
  if (!dans) return null;
  const candidats = [...dans.querySelectorAll<HTMLElement>('button, input, select, a[href], [tabindex]')];
  const meme = candidats.find(
    (el) => (c.testId !== null && el.getAttribute('data-testid') === c.testId) || (c.nom !== null && (el.getAttribute('aria-label') ?? el.textContent) === c.nom),
  );
  // A row's own control may be drawn differently now (narrower actions): its first action then.
  return meme ?? (c.ligne ? (dans.querySelector<HTMLElement>('.zelvar-col-actions button') ?? candidats[0] ?? null) : null);
}

/**
 * Back from a form or a record sheet, the keyboard returns to the control that opened it (the
 * row's button, the "+"), or to the new record's row after a creation, never to the page's body.
 */
export function useFocusListe(racine: RefObject<HTMLElement>, vue: Vue, pret: boolean, nouvelle: string | null) {
  const commande = useRef<Commande | null>(null);
  const enAttente = useRef(false);
  const vuePrecedente = useRef(vue);
  const nouvelleVue = useRef<string | null>(null);
  useEffect(() => {
    if (vuePrecedente.current !== 'liste' && vue === 'liste') enAttente.current = true;
    vuePrecedente.current = vue;
  }, [vue]);
  useEffect(() => {
    if (vue !== 'liste' || !pret || !enAttente.current || !racine.current) return;
    enAttente.current = false;
    // A record just created is focused once, on the return that follows its save.
    const creee = nouvelle !== null && nouvelle !== nouvelleVue.current ? nouvelle : null;
    nouvelleVue.current = nouvelle;
    const c = creee ? { ligne: creee, testId: null, nom: null } : commande.current;
    const cible = (c && retrouver(racine.current, c)) ?? (creee && commande.current ? retrouver(racine.current, commande.current) : null);
    cible?.focus({ preventScroll: true });
  });
  /** Given to the list's container: remembers the control the keyboard or a click reached last. */
  const surFocus = (e: FocusEvent) => {
    if (vue === 'liste' && e.target instanceof Element) commande.current = decrire(e.target);
  };
  return surFocus;
}
