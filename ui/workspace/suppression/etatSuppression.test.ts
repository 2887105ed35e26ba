import { describe, expect, it } from 'vitest';
import { demanderSuppression, issueSuppression, type ReponseSuppression } from './etatSuppression';

describe('deletion', () => {
  it.each([
    ['a role that may delete gets the confirmation', true, { demande: { ids: ['1', '2'], cible: '2 élément(s) sélectionné(s)' } }],
    ['a role that may not is refused with a message', false, { refus: "Votre rôle ne permet pas la suppression d'enregistrements." }],
  ])('%s', (_cas, peut, attendu) => {
    expect(demanderSuppression(peut, ['1', '2'], '2 élément(s) sélectionné(s)')).toEqual(attendu);
  });

  const demande = { ids: ['a', 'b'], cible: '2 élément(s) sélectionné(s)' };
  it.each<[string, ReponseSuppression, string | null, ReturnType<typeof issueSuppression>]>([
    ['deleted: the count, the ids out of the selection', { ok: true }, null, { message: '2 élément(s) supprimé(s) définitivement.', supprimes: ['a', 'b'], fermerFiche: false }],
    ['the open sheet of a deleted record goes back to the list', { ok: true }, 'b', { message: '2 élément(s) supprimé(s) définitivement.', supprimes: ['a', 'b'], fermerFiche: true }],
    ['a sheet of another record stays', { ok: true }, 'c', { message: '2 élément(s) supprimé(s) définitivement.', supprimes: ['a', 'b'], fermerFiche: false }],
    ["refused by the owner's computer, with its words", { ok: false, message: 'Rôle insuffisant.' }, 'a', { message: 'Rôle insuffisant.', supprimes: [], fermerFiche: false }],
    ['refused without words', { ok: false }, null, { message: "Suppression refusée par l'appareil maître.", supprimes: [], fermerFiche: false }],
    ['the store failed', { erreur: new Error('Espace disque insuffisant') }, 'a', { message: 'Suppression impossible : Espace disque insuffisant', supprimes: [], fermerFiche: false }],
  ])('%s', (_cas, reponse, ouverte, attendu) => {
    expect(issueSuppression(demande, reponse, ouverte)).toEqual(attendu);
  });
});
