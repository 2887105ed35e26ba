import { describe, expect, it } from 'vitest';
import { chiffresSeuls, controleApresSel, controleAvantSel, controleCode, MESSAGE_PREMIER_ACCES_DETECTE, type EntreesConnexion } from './saisie';

describe('invitation code', () => {
  it.each([
    ['12ab34567', '123456'],
    [' 123 456 ', '123456'],
    ['abc', ''],
    ['１２３', ''],
    ['9876543210', '987654'],
  ])('the field keeps the digits of %j: %j', (tape, garde) => {
    expect(chiffresSeuls(tape)).toBe(garde);
  });

  it.each([['12345', false], ['', false], ['123456', true]])('code %j accepted: %s', (code, ok) => {
    expect(controleCode(code) === null).toBe(ok);
    if (!ok) expect(controleCode(code)).toBe("Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.");
  });
});

describe('sign-in checks', () => {
  it.each([
    ['  ', '123456', 'Saisissez votre identifiant collaborateur.'],
    ['amina', '12345', 'Saisissez votre code PIN à 6 chiffres.'],
    ['amina', '12345a', 'Saisissez votre code PIN à 6 chiffres.'],
    [' Amina ', '123456', null],
  ])('identifier %j and PIN %j → %j', (identifiant, pin, message) => {
    expect(controleAvantSel(identifiant, pin)).toBe(message);
  });

  const premier: EntreesConnexion = {
    pin: '111111', motDePasse: 'initial1', aMotDePasse: true, premierAcces: true,
    nouveauMotDePasse: 'secret9', confirmationMotDePasse: 'secret9', nouveauPin: '246810', confirmationPin: '246810',
  };
  it.each<[string, Partial<EntreesConnexion>, boolean, string | null]>([
    ['first access just revealed, new entries empty', { nouveauMotDePasse: '', nouveauPin: '' }, true, MESSAGE_PREMIER_ACCES_DETECTE],
    ['password empty', { motDePasse: '' }, false, 'Saisissez votre mot de passe.'],
    ['new password too short', { nouveauMotDePasse: 'abc', confirmationMotDePasse: 'abc' }, false, 'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.'],
    ['password confirmation differs', { confirmationMotDePasse: 'secret8' }, false, 'La confirmation du nouveau mot de passe ne correspond pas.'],
    ['new password equal to the initial one', { nouveauMotDePasse: 'initial1', confirmationMotDePasse: 'initial1' }, false, 'Choisissez un mot de passe différent du mot de passe initial.'],
    ['new PIN not 6 digits', { nouveauPin: '24681', confirmationPin: '24681' }, false, 'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.'],
    ['PIN confirmation differs', { confirmationPin: '246811' }, false, 'La confirmation du nouveau PIN ne correspond pas.'],
    ['new PIN equal to the initial PIN', { nouveauPin: '111111', confirmationPin: '111111' }, false, 'Choisissez un PIN personnel différent du PIN initial.'],
    ['everything right', {}, true, null],
    ['not a first access: new entries ignored', { premierAcces: false, nouveauPin: '' }, false, null],
    ['account without password', { aMotDePasse: false, motDePasse: '', nouveauMotDePasse: 'initial1', confirmationMotDePasse: 'initial1' }, false, null],
  ])('%s', (_cas, changements, vientDArriver, message) => {
    expect(controleApresSel({ ...premier, ...changements }, vientDArriver)).toBe(message);
  });
});
