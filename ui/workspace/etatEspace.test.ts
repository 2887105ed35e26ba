import { describe, expect, it } from 'vitest';
import { ESPACE_OUVERT, titreVue, transitionEspace, type ActionEspace, type EtatEspace } from './etatEspace';

const ciment = { id: '1', designation: 'Ciment', version_enregistrement: 1 };
const sable = { id: '2', designation: 'Sable' };

describe('workspace frame transitions', () => {
  it.each<[string, EtatEspace, ActionEspace[], Partial<EtatEspace>]>([
    ['opening a sheet from the row action sheet closes that sheet', { ...ESPACE_OUVERT, cibleActions: ciment }, [{ type: 'fiche', fiche: ciment }], { vue: 'fiche', ficheOuverte: ciment, cibleActions: null }],
    ['a reload shows the open record at its new version', { ...ESPACE_OUVERT, vue: 'fiche', ficheOuverte: ciment }, [{ type: 'relues', fiches: [sable, { ...ciment, version_enregistrement: 2 }] }], { ficheOuverte: { ...ciment, version_enregistrement: 2 } }],
    ['a reload without the record keeps the one shown', { ...ESPACE_OUVERT, vue: 'fiche', ficheOuverte: ciment }, [{ type: 'relues', fiches: [sable] }], { ficheOuverte: ciment }],
    ['back to the list drops the sheet, keeps the message', { ...ESPACE_OUVERT, vue: 'fiche', ficheOuverte: ciment, message: 'ok' }, [{ type: 'liste' }], { vue: 'liste', ficheOuverte: null, message: 'ok' }],
    ['opening the module again resets every part', { vue: 'formulaire', ficheOuverte: ciment, message: 'm', outilsOuverts: true, cibleActions: sable }, [{ type: 'ouvrirModule' }], ESPACE_OUVERT],
    ['each message replaces the last one', ESPACE_OUVERT, [{ type: 'message', message: 'a' }, { type: 'message', message: 'b' }], { message: 'b' }],
  ])('%s', (_cas, depart, actions, attendu) => {
    expect(actions.reduce(transitionEspace, depart)).toMatchObject(attendu);
  });

  it.each([
    ['formulaire', false, 'Nouveau — Article'],
    ['formulaire', true, 'Modifier — Article'],
    ['fiche', false, 'Fiche — Article'],
    ['liste', true, 'Catalogue'],
  ] as const)('the shell title of %s (edit=%s) is %s', (vue, edition, titre) => {
    expect(titreVue(vue, edition, { nom: 'Catalogue', objetCentral: 'Article' })).toBe(titre);
  });
});
