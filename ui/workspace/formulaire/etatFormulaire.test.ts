import { describe, expect, it } from 'vitest';
import { moduleParId } from '../../../app/definitions';
import { FORMULAIRE_VIDE, formulaireQuitte, transitionFormulaire, type ActionFormulaire, type EtatFormulaire } from './etatFormulaire';

const ventes = moduleParId('module2')!;
const nouveau = transitionFormulaire(FORMULAIRE_VIDE, { type: 'nouveau', valeurs: { nom_client: '' } });
const edition = transitionFormulaire(FORMULAIRE_VIDE, { type: 'edition', valeurs: { id: 'v1', nom_client: 'Awa' }, id: 'v1', version: 3, repris: false });
const changer = (cle: string, valeur: unknown, references = {}): ActionFormulaire => ({ type: 'changer', module: ventes, cle, valeur, references });
const modifie = (e: EtatFormulaire) => transitionFormulaire(e, changer('nom_client', 'Chantier B'));

describe('form transitions', () => {
  it.each<[string, EtatFormulaire, ActionFormulaire[], Partial<EtatFormulaire>]>([
    ['a field change is unsaved input', nouveau, [changer('nom_client', 'Chantier A')], { sale: true, valeurs: { nom_client: 'Chantier A' } }],
    ['an edit draft taken up is unsaved input from the start', FORMULAIRE_VIDE, [{ type: 'edition', valeurs: { id: 'v1' }, id: 'v1', version: 2, repris: true }], { sale: true, idEdition: 'v1', versionBase: 2 }],
    ['leaving untouched closes at once', edition, [{ type: 'quitter', force: false }], { idEdition: null, versionBase: undefined, dialogueNonEnregistre: false }],
    ['leaving with input asks first and keeps everything', modifie(edition), [{ type: 'quitter', force: false }], { dialogueNonEnregistre: true, sale: true, idEdition: 'v1' }],
    ['"Continuer la saisie" closes the question only', modifie(edition), [{ type: 'quitter', force: false }, { type: 'continuer' }], { dialogueNonEnregistre: false, sale: true, idEdition: 'v1' }],
    ['"Abandonner" leaves, forced', modifie(edition), [{ type: 'quitter', force: false }, { type: 'quitter', force: true }], { dialogueNonEnregistre: false, sale: false, idEdition: null }],
    ['errors found close the question and leave the input', modifie(nouveau), [{ type: 'quitter', force: false }, { type: 'invalide', erreurs: { nom_client: 'x' } }], { erreurs: { nom_client: 'x' }, dialogueNonEnregistre: false, sale: true }],
    ['a save in flight keeps the last errors', transitionFormulaire(modifie(nouveau), { type: 'invalide', erreurs: { a: 'b' } }), [{ type: 'envoi' }], { enCours: true, erreurs: { a: 'b' } }],
    ['a refusal keeps the form and its input', modifie(edition), [{ type: 'envoi' }, { type: 'refuse', conflit: false }], { enCours: false, sale: true, idEdition: 'v1' }],
    ['a version conflict leaves the form without its input', modifie(edition), [{ type: 'envoi' }, { type: 'refuse', conflit: true }], { enCours: false, sale: false, idEdition: null }],
    ['saved: clean, nothing edited any more', modifie(edition), [{ type: 'envoi' }, { type: 'enregistre' }], { enCours: false, sale: false, idEdition: null, dialogueNonEnregistre: false }],
    ['a failure closes the question, keeps the input', modifie(edition), [{ type: 'quitter', force: false }, { type: 'envoi' }, { type: 'echec' }], { enCours: false, sale: true, dialogueNonEnregistre: false }],
    ['opening the module again forgets what was edited', modifie(edition), [{ type: 'quitter', force: false }, { type: 'reinitialiser' }], { sale: false, idEdition: null, dialogueNonEnregistre: false }],
    ['a new form starts clean, errors gone', transitionFormulaire(modifie(edition), { type: 'invalide', erreurs: { a: 'b' } }), [{ type: 'nouveau', valeurs: {} }], { erreurs: {}, sale: false, idEdition: null }],
  ])('%s', (_cas, depart, actions, attendu) => {
    const copie = structuredClone(depart);
    expect(actions.reduce(transitionFormulaire, depart)).toMatchObject(attendu);
    expect(depart).toEqual(copie);
  });

  it('picking an article copies its sale price; a text that names none stays as typed', () => {
    const references = { catalogue_quincaillerie: [{ id: 'a1', designation: 'Ciment CPJ', prix_unitaire: 5200 }] };
    const choisi = transitionFormulaire(nouveau, changer('code_article', 'Ciment CPJ', references));
    expect(choisi.valeurs).toMatchObject({ code_article: 'Ciment CPJ', prix_unitaire: 5200 });
    const tape = transitionFormulaire(choisi, changer('code_article', 'Ciment blanc', references));
    expect(tape.valeurs).toMatchObject({ code_article: 'Ciment blanc', prix_unitaire: 5200 });
  });

  it.each([
    ['untouched', edition, false, true],
    ['with input', modifie(edition), false, false],
    ['with input, forced', modifie(edition), true, true],
  ] as const)('leaving %s: left=%s', (_cas, depart, force, quitte) => {
    expect(formulaireQuitte(transitionFormulaire(depart, { type: 'quitter', force }))).toBe(quitte);
  });
});
