import { describe, expect, it } from 'vitest';
import { elementOuvreClavier, estClavierOuvert, estProfilTelephone } from './profilTelephone';

describe('phone profile', () => {
  it.each([
    [639, 900, false, true],
    [640, 900, false, false],
    [800, 400, true, true],
    [800, 400, false, false],
    [920, 500, true, true],
    [921, 500, true, false],
    [800, 501, true, false],
    [1280, 800, false, false],
  ])('%i × %i coarse=%s → %s', (largeur, hauteur, pointeurGrossier, attendu) => {
    expect(estProfilTelephone({ largeur, hauteur, pointeurGrossier })).toBe(attendu);
  });
});

describe('on-screen keyboard', () => {
  it.each([
    [{ tagName: 'INPUT', type: 'text' }, true],
    [{ tagName: 'input', type: 'tel' }, true],
    [{ tagName: 'TEXTAREA' }, true],
    [{ tagName: 'SELECT' }, true],
    [{ tagName: 'INPUT', type: 'checkbox' }, false],
    [{ tagName: 'INPUT', type: 'range' }, false],
    [{ tagName: 'INPUT', type: 'file' }, false],
    [{ tagName: 'BUTTON' }, false],
  ])('%o opens the keyboard: %s', (element, attendu) => {
    expect(elementOuvreClavier(element)).toBe(attendu);
  });
  it.each([
    [600, 500, 900, false, true],
    [600, 800, 900, false, false],
    [600, 800, 900, true, true],
    [640, 300, 900, true, false],
  ])('width %i viewport %i/%i focus=%s → %s', (l, v, h, f, attendu) => {
    expect(estClavierOuvert(l, v, h, f)).toBe(attendu);
  });
});
