import { expect, it } from 'vitest';
import { texteEtatPin } from './etatPin';

it.each([
  [0, false, 'Saisissez vos 6 chiffres'],
  [1, false, '1 / 6 chiffres saisis'],
  [5, false, '5 / 6 chiffres saisis'],
  [6, false, 'PIN complet — prêt à déverrouiller'],
  [6, true, 'Vérification sécurisée…'],
  [0, true, 'Vérification sécurisée…'],
])('the PIN status line for %i digits (checking: %s) reads %j', (n, verif, texte) => {
  expect(texteEtatPin(n, verif)).toBe(texte);
});
