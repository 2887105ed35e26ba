import { describe, expect, it } from 'vitest';
import { ajusterTexte, type ElementAjustable } from './ajusterTexte';

/** An element whose content width follows its font size and letter spacing, like a 20-character title. */
function titre(largeur: number, caracteres = 20): ElementAjustable & { historique: string[] } {
  const el = {
    historique: [] as string[],
    clientWidth: largeur,
    style: { fontSize: '', letterSpacing: '' },
    get scrollWidth() {
      const taille = parseFloat(el.style.fontSize);
      const espacement = el.style.letterSpacing === 'normal' ? 0 : parseFloat(el.style.letterSpacing);
      return caracteres * taille * (0.55 + espacement);
    },
  };
  return el;
}

describe('ajustement du texte à la largeur', () => {
  it('keeps the maximum size and normal spacing when the text fits', () => {
    const el = titre(400);
    ajusterTexte(el);
    expect(el.style).toEqual({ fontSize: '17px', letterSpacing: 'normal' });
  });

  it('reduces the size first, down to 11.2 px, in 0.4 px steps', () => {
    const el = titre(150); // fits at 13.6 px: 20 × 13.6 × 0.55 = 149.6
    ajusterTexte(el);
    expect(el.style.fontSize).toBe('13.4px');
    expect(el.style.letterSpacing).toBe('0em');
  });

  it('then tightens the spacing down to the minimum, then reduces the size to the minimum', () => {
    const el = titre(100);
    ajusterTexte(el, 10, 16.5);
    expect(el.style).toEqual({ fontSize: '10px', letterSpacing: '-0.04em' });
  });

  it('stops at the spacing when tightening is enough', () => {
    const el = titre(118); // 11.2 px: 123.2 at 0, fits below 118 at about -0.023 em
    ajusterTexte(el);
    expect(el.style.fontSize).toBe('11.2px');
    expect(el.style.letterSpacing).toBe('-0.025em');
  });

  it.each([0, 39.9])('leaves an element %f px wide at the maximum size', (largeur) => {
    const el = titre(largeur);
    ajusterTexte(el, 10, 20);
    expect(el.style).toEqual({ fontSize: '20px', letterSpacing: 'normal' });
  });
});
