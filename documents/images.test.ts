import { describe, expect, it } from 'vitest';
import { imageSure, verifierImage } from './images';
import { JPEG_3X2, PNG_1X1, PNG_VIDE, WEBP_1X1 } from './fixtures/images.test-utils';

describe('image check', () => {
  it.each([
    ['PNG', PNG_1X1, { type: 'png', largeur: 1, hauteur: 1 }],
    ['JPEG', JPEG_3X2, { type: 'jpeg', largeur: 3, hauteur: 2 }],
    ['WebP', WEBP_1X1, { type: 'webp', largeur: 1, hauteur: 1 }],
  ])('accepts a %s data URL and reads its size', (_n, url, attendu) => {
    expect(verifierImage(url)).toEqual(attendu);
    expect(imageSure(url)).toBe(url);
  });

  it.each([
    ['a quote escaping an attribute', `${PNG_1X1}" onerror="alert(1)`],
    ['an address', 'https://exemple.test/logo.png'],
    ['a PNG announced as JPEG', PNG_1X1.replace('image/png', 'image/jpeg')],
    ['a JPEG announced as WebP', JPEG_3X2.replace('image/jpeg', 'image/webp')],
    ['an SVG', 'data:image/svg+xml;base64,PHN2Zz48L3N2Zz4='],
    ['a zero size', PNG_VIDE],
    ['broken Base64', 'data:image/png;base64,iVBORw0KGgo*AAA'],
    ['a number', 42],
    ['nothing', undefined],
    ['truncated PNG', PNG_1X1.slice(0, 40)],
  ])('refuses %s', (_n, url) => {
    expect(verifierImage(url)).toBeNull();
    expect(imageSure(url)).toBe('');
  });
});
