// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { EVENEMENT_FERMER_CALENDRIER, signalerCalendrierOuvert } from '../../input/fermetureCalendrier';
import { enregistrerParticipantRetour, EVENEMENT_RETOUR_MODULE } from '../../widgets/participantsRetour';
import { useNavigationShell, type OptionsNavigation } from './useNavigationShell';
import { useRetourPlateforme } from './useRetourPlateforme';

const PROPRIETAIRE = { peutGererEquipe: true, peutVoirAudit: true, peutGererParametres: true };

function monter(options: Partial<OptionsNavigation> = {}) {
  return renderHook(() => {
    const nav = useNavigationShell({ premierModuleId: 'module1', droits: PROPRIETAIRE, estCollaborateur: false, ...options });
    useRetourPlateforme(nav.retour, true);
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

  it('the workspace takes the back event by cancelling it; otherwise the stack pops', () => {
    const { result } = monter();
    act(() => result.current.ouvrirModule('module3'));
    let formulaireOuvert = true;
    const espace = (e: Event) => {
      if (formulaireOuvert) {
        formulaireOuvert = false;
        e.preventDefault();
      }
    };
    window.addEventListener(EVENEMENT_RETOUR_MODULE, espace);
    nettoyages.push(() => window.removeEventListener(EVENEMENT_RETOUR_MODULE, espace));
    echap();
    expect(result.current.etat.ecran).toBe('module');
    echap();
    expect(result.current.etat.ecran).toBe('accueil');
  });

  it('the backup dialog, then waiting conflicts, are closed before drawers and navigation', () => {
    const { result } = monter();
    act(() => result.current.allerA('aide'));
    act(() => result.current.basculerTiroirPlus());
    let sauvegarde = true;
    let conflits = true;
    nettoyages.push(enregistrerParticipantRetour('sauvegarde', { actif: () => sauvegarde, fermer: () => void (sauvegarde = false) }));
    nettoyages.push(enregistrerParticipantRetour('conflits', { actif: () => conflits, fermer: () => void (conflits = false) }));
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
    nettoyages.push(enregistrerParticipantRetour('titre', { actif: () => titre, fermer: () => void (titre = false) }));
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
