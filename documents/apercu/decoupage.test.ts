import { describe, expect, it } from 'vitest';
import { decouperPages, echelleAjustee, tailleCadre, zoomer } from './decoupage';

describe('preview pages', () => {
  it.each([
    [16, 'portrait', [16]],
    [17, 'portrait', [16, 1]],
    [25, 'landscape', [10, 10, 5]],
    [0, 'landscape', [0]],
    [10, 'landscape', [10]],
  ] as const)('%i rows in %s', (n, o, tailles) => {
    const pages = decouperPages(n, o);
    expect(pages.map((p) => p.fin - p.debut)).toEqual(tailles);
    expect(pages.map((p) => p.derniere)).toEqual(tailles.map((_, i) => i === tailles.length - 1));
  });
});

describe('fit and zoom', () => {
  const feuille = { l: 1123, h: 794 };
  it.each([
    ['width on a wide stage', 'width', 1, { l: 2000, h: 500 }, 1],
    ['width on a narrow stage', 'width', 1, { l: 580, h: 500 }, 0.4987],
    ['page fits the height', 'page', 1, { l: 2000, h: 420 }, 0.5038],
    ['never below 0.2', 'width', 1, { l: 100, h: 100 }, 0.2137],
    ['manual keeps the scale', 'manual', 1.36, { l: 300, h: 300 }, 1.36],
    ['a tiny change is not applied', 'width', 0.5, { l: 580, h: 500 }, 0.5],
  ] as const)('%s', (_n, mode, actuelle, scene, attendu) => {
    expect(echelleAjustee(mode, actuelle, feuille, scene)).toBeCloseTo(attendu, 4);
  });

  it('steps by 0.12 within 0.2 and 2', () => {
    expect(zoomer(0.25, -1)).toBe(0.2);
    expect(zoomer(1.95, 1)).toBe(2);
    expect(zoomer(1, 1)).toBe(1.12);
    expect(zoomer(1, -1)).toBe(0.88);
  });

  it('sizes the frame from the scaled sheet and its rendered height', () => {
    expect(tailleCadre(feuille, 0.5)).toEqual({ l: 562, h: 397 });
    expect(tailleCadre(feuille, 0.5, 1000)).toEqual({ l: 562, h: 500 });
  });
});
