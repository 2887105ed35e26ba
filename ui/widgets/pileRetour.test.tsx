// @vitest-environment jsdom
import { act, cleanup, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { ContextePileRetour, creerPileRetour, useFermetureRetour, type PileRetour } from './pileRetour';

afterEach(cleanup);

/** Opens the named entries in order (each closing itself when asked, except those that refuse), then presses back n times. */
function scenario(ouverts: string[], retours: number, refusent: string[] = []): { fermes: string[]; restants: number } {
  const pile = creerPileRetour();
  const fermes: string[] = [];
  for (const nom of ouverts) {
    const retirer = pile.empiler({
      fermer: () => {
        fermes.push(nom);
        if (!refusent.includes(nom)) retirer();
      },
    });
  }
  for (let i = 0; i < retours; i++) pile.fermerSommet();
  return { fermes, restants: pile.taille() };
}

describe('back stack', () => {
  it.each([
    ['nothing open: back is left to the navigation', [], 1, [], { fermes: [], restants: 0 }],
    ['the dialog opened last closes first', ['formulaire', 'non-enregistre'], 1, [], { fermes: ['non-enregistre'], restants: 1 }],
    ['then the view under it', ['formulaire', 'non-enregistre'], 2, [], { fermes: ['non-enregistre', 'formulaire'], restants: 0 }],
    ['a drawer opened over a form closes before it', ['formulaire', 'tiroir'], 1, [], { fermes: ['tiroir'], restants: 1 }],
    ['a sheet, its preview, a confirmation: one per back, top first', ['fiche', 'apercu', 'suppression'], 3, [], { fermes: ['suppression', 'apercu', 'fiche'], restants: 0 }],
    ['a dialog that refuses to close stays on top and is asked again', ['parametres', 'sauvegarde'], 2, ['sauvegarde'], { fermes: ['sauvegarde', 'sauvegarde'], restants: 2 }],
    ['more backs than entries do nothing more', ['titre'], 3, [], { fermes: ['titre'], restants: 0 }],
  ] as const)('%s', (_cas, ouverts, retours, refusent, attendu) => {
    expect(scenario([...ouverts], retours, [...refusent])).toEqual(attendu);
  });

  it('an entry taken off from the middle leaves the others in their order', () => {
    const pile = creerPileRetour();
    const fermes: string[] = [];
    const entree = (nom: string) => pile.empiler({ fermer: () => fermes.push(nom) });
    entree('a');
    const b = entree('b');
    entree('c');
    b();
    b(); // taken off twice: the second time changes nothing
    pile.fermerSommet();
    expect(fermes).toEqual(['c']);
    expect(pile.taille()).toBe(2);
  });

  it('"Quitter sans enregistrer" reaches every entry holding input, the top one first, and closes none', () => {
    const pile = creerPileRetour();
    const vus: string[] = [];
    pile.empiler({ fermer: () => vus.push('fermer formulaire'), abandonner: () => vus.push('formulaire') });
    pile.empiler({ fermer: () => vus.push('fermer dialogue') });
    pile.empiler({ fermer: () => vus.push('fermer second'), abandonner: () => vus.push('second') });
    pile.abandonnerSaisies();
    expect(vus).toEqual(['second', 'formulaire']);
    expect(pile.taille()).toBe(3);
  });
});

describe('useFermetureRetour', () => {
  function Ouvrable({ nom, journal }: { nom: string; journal: string[] }) {
    const [ouvert, definirOuvert] = useState(true);
    const [rendus, definirRendus] = useState(0);
    // A new closing function at every render must not move the entry to the top.
    useFermetureRetour(ouvert, () => {
      journal.push(`${nom}#${rendus}`);
      definirOuvert(false);
    });
    return (
      <button type="button" data-testid={nom} onClick={() => definirRendus((r) => r + 1)}>
        {ouvert ? 'ouvert' : 'fermé'}
      </button>
    );
  }

  it('registers while open, keeps its place across renders, calls the latest closing, and leaves when closed', () => {
    const pile: PileRetour = creerPileRetour();
    const journal: string[] = [];
    const { getByTestId } = render(
      <ContextePileRetour.Provider value={pile}>
        <Ouvrable nom="dessous" journal={journal} />
        <Ouvrable nom="dessus" journal={journal} />
      </ContextePileRetour.Provider>,
    );
    expect(pile.taille()).toBe(2);
    act(() => getByTestId('dessous').click());
    act(() => void pile.fermerSommet());
    expect(journal).toEqual(['dessus#0']);
    expect(pile.taille()).toBe(1);
    act(() => void pile.fermerSommet());
    expect(journal).toEqual(['dessus#0', 'dessous#1']);
    expect(getByTestId('dessous').textContent).toBe('fermé');
    expect(pile.taille()).toBe(0);
  });

  it('without the shell nothing registers and nothing breaks', () => {
    const journal: string[] = [];
    const { getByTestId } = render(<Ouvrable nom="seul" journal={journal} />);
    expect(getByTestId('seul').textContent).toBe('ouvert');
  });
});
