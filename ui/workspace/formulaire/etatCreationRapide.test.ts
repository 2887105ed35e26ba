import { describe, expect, it } from 'vitest';
import { moduleParId } from '../../../app/definitions';
import { transitionCreationRapide, type ActionCreationRapide, type CreationRapide } from './etatCreationRapide';

const catalogue = moduleParId('module1')!;
const ouverte: CreationRapide = { cle: 'code_article', module: catalogue, valeurs: { designation: '' }, erreur: '' };

describe('quick creation transitions', () => {
  it.each<[string, CreationRapide | null, ActionCreationRapide[], Partial<CreationRapide> | null]>([
    ['opening starts without error', null, [{ type: 'ouvrir', cle: 'code_article', module: catalogue, valeurs: { a: 1 } }], { cle: 'code_article', valeurs: { a: 1 }, erreur: '' }],
    ['typing keeps the error shown until the next submit', { ...ouverte, erreur: 'x' }, [{ type: 'changer', cle: 'designation', valeur: 'Tôle' }], { valeurs: { designation: 'Tôle' }, erreur: 'x' }],
    ['an error stays inside the dialog', ouverte, [{ type: 'erreur', erreur: 'Création rapide refusée.' }], { erreur: 'Création rapide refusée.', valeurs: ouverte.valeurs }],
    ['closed, it is gone', ouverte, [{ type: 'fermer' }], null],
    ['a late change after closing reopens nothing', ouverte, [{ type: 'fermer' }, { type: 'changer', cle: 'designation', valeur: 'x' }, { type: 'erreur', erreur: 'y' }], null],
  ])('%s', (_cas, depart, actions, attendu) => {
    const fin = actions.reduce(transitionCreationRapide, depart);
    if (attendu === null) expect(fin).toBeNull();
    else expect(fin).toMatchObject(attendu);
  });
});
