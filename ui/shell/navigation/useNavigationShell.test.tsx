// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import { useEffect, useRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EVENEMENT_FERMER_CALENDRIER, signalerCalendrierOuvert } from '../../input/fermetureCalendrier';
import { useNavigationShell, type OptionsNavigation } from './useNavigationShell';
import { useRetourPlateforme } from './useRetourPlateforme';

const PROPRIETAIRE = { peutGererEquipe: true, peutVoirAudit: true, peutGererParametres: true };

function monter(options: Partial<OptionsNavigation> = {}) {
  return renderHook(() => {
    const nav = useNavigationShell({ premierModuleId: 'module1', droits: PROPRIETAIRE, estCollaborateur: false, ...options });
    useRetourPlateforme(nav.retour, true);
    // As the frame does: an open drawer is on the back stack.
    const tiroir = nav.etat.tiroirModulesOuvert || nav.etat.tiroirPlusOuvert;
    const fermer = useRef(nav.fermerTiroirs);
    fermer.current = nav.fermerTiroirs;
    useEffect(() => (tiroir ? nav.pileRetour.empiler({ fermer: () => fermer.current() }) : undefined), [tiroir, nav.pileRetour]);
    return nav;
  });
}

const echap = () => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape' })));
const retourNavigateur = () => act(() => void window.dispatchEvent(new PopStateEvent('popstate')));
const nettoyages: (() => void)[] = [];
afterEach(() => {
  cleanup();
  while (nettoyages.length) nettoyages.pop()?.();
});
// jsdom has no scrolling.
window.scrollTo = () => undefined;

describe('back event in the page', () => {
  it('an open calendar is closed first and the screen stays', () => {
    const { result } = monter();
    act(() => result.current.ouvrirModule('module2'));
    const fermer = signalerCalendrierOuvert();
    nettoyages.push(fermer);
    const demandes = vi.fn(() => fermer());
    window.addEventListener(EVENEMENT_FERMER_CALENDRIER, demandes);
    nettoyages.push(() => window.removeEventListener(EVENEMENT_FERMER_CALENDRIER, demandes));
    retourNavigateur();
    expect(demandes).toHaveBeenCalledTimes(1);
    expect(result.current.etat.ecran).toBe('module');
    retourNavigateur();
    expect(result.current.etat.ecran).toBe('accueil');
  });

  it('Escape that a calendar used to close itself does not also navigate', () => {
    const { result } = monter();
    act(() => result.current.allerA('parametres'));
    const fermer = signalerCalendrierOuvert();
    // The calendar's own Escape handler runs before the shell's and closes it.
    const surTouche = () => fermer();
    window.addEventListener('keydown', surTouche);
    nettoyages.push(() => window.removeEventListener('keydown', surTouche));
    echap();
    expect(result.current.etat.ecran).toBe('parametres');
  });

  it.each(['<input type="search">', '<select><option>a</option></select>', '<textarea></textarea>'])(
    'Escape typed in a field (%s) does not navigate; outside fields it does',
    (html) => {
      const { result } = monter();
      act(() => result.current.allerA('parametres'));
      const hote = document.createElement('div');
      hote.innerHTML = html;
      document.body.append(hote);
      nettoyages.push(() => hote.remove());
      act(() => void hote.firstElementChild!.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true })));
      expect(result.current.etat.ecran).toBe('parametres');
      echap();
      expect(result.current.etat.ecran).toBe('accueil');
    },
  );

  it('the workspace takes the back event by what it put on the back stack; otherwise the stack pops', () => {
    const { result } = monter();
    act(() => result.current.ouvrirModule('module3'));
    let formulaireOuvert = true;
    const retirer = result.current.pileRetour.empiler({ fermer: () => ((formulaireOuvert = false), retirer()) });
    nettoyages.push(retirer);
    echap();
    expect([formulaireOuvert, result.current.etat.ecran]).toEqual([false, 'module']);
    echap();
    expect(result.current.etat.ecran).toBe('accueil');
  });

  it('the backup dialog, then waiting conflicts, are closed before drawers and navigation', () => {
    const { result } = monter();
    act(() => result.current.allerA('aide'));
    act(() => result.current.basculerTiroirPlus());
    let sauvegarde = true;
    let conflits = true;
    // Opened over the drawer in this order: the backup dialog is on top.
    const pile = result.current.pileRetour;
    const sansConflits = pile.empiler({ fermer: () => ((conflits = false), sansConflits()) });
    const sansSauvegarde = pile.empiler({ fermer: () => ((sauvegarde = false), sansSauvegarde()) });
    nettoyages.push(sansConflits, sansSauvegarde);
    echap();
    expect([sauvegarde, conflits, result.current.etat.tiroirPlusOuvert]).toEqual([false, true, true]);
    echap();
    expect([conflits, result.current.etat.tiroirPlusOuvert]).toEqual([false, true]);
    echap();
    expect([result.current.etat.tiroirPlusOuvert, result.current.etat.ecran]).toEqual([false, 'aide']);
    echap();
    expect(result.current.etat.ecran).toBe('accueil');
  });

  it('an open title dialog is closed by Escape before the training screen is left', () => {
    const { result } = monter();
    act(() => result.current.allerA('formation'));
    let titre = true;
    const retirer = result.current.pileRetour.empiler({ fermer: () => ((titre = false), retirer()) });
    nettoyages.push(retirer);
    echap();
    expect([titre, result.current.etat.ecran]).toEqual([false, 'formation']);
    echap();
    expect(result.current.etat.ecran).toBe('accueil');
  });

  it('arriving home, by a move or by back, runs the home entry (recount)', () => {
    const surEntree = vi.fn();
    const { result } = monter({ surEntree });
    act(() => result.current.ouvrirModule('module1'));
    echap();
    expect(surEntree.mock.calls.map((c) => c[0])).toEqual(['module', 'accueil']);
  });

  it('a refused screen changes nothing and runs no entry', () => {
    const surEntree = vi.fn();
    const { result } = monter({ surEntree, droits: { peutGererEquipe: false, peutVoirAudit: false, peutGererParametres: false } });
    const avant = result.current.etat;
    act(() => result.current.allerA('journal'));
    expect(result.current.etat).toBe(avant);
    expect(surEntree).not.toHaveBeenCalled();
  });
});
