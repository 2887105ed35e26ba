import { describe, expect, it } from 'vitest';
import { FILTRE_TOUS } from '../regles/recherche';
import { etatVueDe, listeOuverte, transitionListe, type ActionListe, type EtatListe } from './etatListe';

const base: EtatListe = { recherche: '', filtreStatut: FILTRE_TOUS, tri: { colonne: 'code_article', sens: 'asc' }, selection: [] };
const avec = (p: Partial<EtatListe>): EtatListe => ({ ...base, ...p });

describe('list transitions', () => {
  it.each<[string, EtatListe, ActionListe[], Partial<EtatListe>]>([
    ['typing keeps the filter, sort and selection', avec({ selection: ['1'], filtreStatut: 'Rupture' }), [{ type: 'rechercher', texte: 'cim' }], { recherche: 'cim', filtreStatut: 'Rupture', selection: ['1'] }],
    ['the sorted column again reverses it', base, [{ type: 'trier', cle: 'code_article' }], { tri: { colonne: 'code_article', sens: 'desc' } }],
    ['twice returns to the first direction', base, [{ type: 'trier', cle: 'code_article' }, { type: 'trier', cle: 'code_article' }], { tri: { colonne: 'code_article', sens: 'asc' } }],
    ['another column always starts ascending', avec({ tri: { colonne: 'code_article', sens: 'desc' } }), [{ type: 'trier', cle: 'prix_unitaire' }], { tri: { colonne: 'prix_unitaire', sens: 'asc' } }],
    ['"Effacer les filtres" empties search and filter, keeps sort and selection', avec({ recherche: 'x', filtreStatut: 'Rupture', selection: ['2'] }), [{ type: 'effacerFiltres' }], { recherche: '', filtreStatut: FILTRE_TOUS, selection: ['2'], tri: base.tri }],
    ['"Tout sélectionner" selects exactly the shown records', avec({ selection: ['9'] }), [{ type: 'basculerTout', affichees: ['1', '2', '3'] }], { selection: ['1', '2', '3'] }],
    ['ticked again, it clears them', avec({ selection: ['1', '2', '3'] }), [{ type: 'basculerTout', affichees: ['1', '2', '3'] }], { selection: [] }],
    // One selected, another one shown: 1 = 1 counts as all, so activating the box clears.
    ['as many selected as shown counts as all, even other ones', avec({ selection: ['1'] }), [{ type: 'basculerTout', affichees: ['2'] }], { selection: [] }],
    ['a row box adds, then removes its record', base, [{ type: 'basculer', id: '4' }, { type: 'basculer', id: '5' }, { type: 'basculer', id: '4' }], { selection: ['5'] }],
    ['deleted records leave the selection, hidden ones included', avec({ selection: ['1', '2', '3'] }), [{ type: 'retirer', ids: ['1', '3'] }], { selection: ['2'] }],
    ['opening replaces everything', avec({ recherche: 'x', selection: ['1'] }), [{ type: 'ouvrir', etat: base }], base],
  ])('%s', (_cas, depart, actions, attendu) => {
    const copie = structuredClone(depart);
    expect(actions.reduce(transitionListe, depart)).toMatchObject(attendu);
    expect(depart).toEqual(copie);
  });
});

describe('opening a list', () => {
  it.each([
    ['remembered state wins over the default sort', { triDefaut: { colonne: 'date_vente', sens: 'desc' as const } }, { recherche: 'a', filtreStatut: 'Payé', triColonne: 'total', triSens: 'asc' as const, scrollY: 300 }, avec({ recherche: 'a', filtreStatut: 'Payé', tri: { colonne: 'total', sens: 'asc' } })],
    ['a remembered state without sort stays without', { triDefaut: { colonne: 'date_vente', sens: 'desc' as const } }, { recherche: '', filtreStatut: FILTRE_TOUS, triColonne: null, triSens: 'desc' as const, scrollY: 0 }, avec({ tri: { colonne: null, sens: 'desc' } })],
    ['first visit: the module default sort', { triDefaut: { colonne: 'date_vente', sens: 'desc' as const } }, undefined, avec({ tri: { colonne: 'date_vente', sens: 'desc' } })],
    ['no default: no sort column, descending', {}, undefined, avec({ tri: { colonne: null, sens: 'desc' } })],
  ])('%s', (_cas, config, memo, attendu) => {
    expect(listeOuverte(config as never, memo)).toEqual(attendu);
  });

  it('the remembered state round-trips, with the last scroll position', () => {
    const etat = avec({ recherche: 'b', filtreStatut: 'Rupture', tri: { colonne: 'stock', sens: 'desc' }, selection: ['1'] });
    const memo = etatVueDe(etat, 420);
    expect(memo).toEqual({ recherche: 'b', filtreStatut: 'Rupture', triColonne: 'stock', triSens: 'desc', scrollY: 420 });
    expect(listeOuverte({} as never, memo)).toEqual({ ...etat, selection: [] });
  });
});
