import type { Page } from 'playwright-core';

/** Where the keyboard focus is, and how well its mark stands out from what is behind it. */
export interface Focus {
  /** The focused control: its test id, else its accessible label, else its text (BODY: none). */
  nom: string;
  /** Contrast of the focus mark against its background (Infinity for the browser's own two-tone ring, 0 for no mark). */
  contraste: number;
}

/** The focused control and the contrast of its focus mark (outline, else box shadow). */
export function focusActuel(page: Page): Promise<Focus> {
  return page.evaluate(() => {
    type Rgba = [number, number, number, number];
    const lire = (c: string): Rgba | null => {
      const m = /rgba?\(([^)]+)\)/.exec(c);
      if (!m) return null;
      const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
      return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1];
    };
    const melanger = (dessus: Rgba, dessous: Rgba): Rgba =>
      [0, 1, 2].map((i) => dessus[i] * dessus[3] + dessous[i] * (1 - dessus[3])).concat(1) as Rgba;
    const luminance = ([r, g, b]: Rgba) => {
      const f = (v: number) => (v / 255 <= 0.03928 ? v / 255 / 12.92 : ((v / 255 + 0.055) / 1.055) ** 2.4);
      return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
    };
    const ratio = (a: Rgba, b: Rgba) => {
      const [l1, l2] = [luminance(a), luminance(b)].sort((x, y) => y - x);
      return (l1 + 0.05) / (l2 + 0.05);
    };
    const fondDe = (depuis: Element | null): Rgba => {
      const couches: Rgba[] = [];
      for (let e = depuis; e; e = e.parentElement) {
        const c = lire(getComputedStyle(e).backgroundColor);
        if (c && c[3] > 0) {
          couches.push(c);
          if (c[3] >= 1) break;
        }
      }
      return couches.reverse().reduce((fond, c) => melanger(c, fond), [255, 255, 255, 1] as Rgba);
    };
    const el = document.activeElement;
    if (!el || el === document.body) return { nom: 'BODY', contraste: 0 };
    const nom = el.getAttribute('data-testid') ?? el.getAttribute('aria-label') ?? (el.textContent ?? '').trim().slice(0, 40);
    const s = getComputedStyle(el);
    if (s.outlineStyle === 'auto') return { nom, contraste: Infinity };
    let marque: Rgba | null = null;
    if (s.outlineStyle !== 'none' && parseFloat(s.outlineWidth) > 0) marque = lire(s.outlineColor);
    else if (s.boxShadow !== 'none') marque = lire(s.boxShadow);
    if (!marque || marque[3] === 0) return { nom, contraste: 0 };
    // An outline drawn inside the control lies over the control's own background.
    const fond = fondDe(parseFloat(s.outlineOffset) < 0 ? el : el.parentElement);
    return { nom, contraste: Math.round(ratio(melanger(marque, fond), fond) * 100) / 100 };
  });
}

/**
 * Presses Tab until the focused control is the one named (test id or label), at most `max` times;
 * gives back every focus met on the way, the last one being the one named.
 */
export async function tabulerJusqua(page: Page, nom: string | RegExp, max = 60): Promise<Focus[]> {
  const vus: Focus[] = [];
  for (let i = 0; i < max; i++) {
    await page.keyboard.press('Tab');
    const f = await focusActuel(page);
    vus.push(f);
    if (typeof nom === 'string' ? f.nom === nom : nom.test(f.nom)) return vus;
  }
  throw new Error(`${String(nom)} jamais atteint au clavier ; parcours : ${vus.map((f) => f.nom).join(' → ')}`);
}

/** The focuses met on the way whose mark stands out less than 3:1 (the threshold for marks). */
export const focusPeuVisibles = (vus: readonly Focus[]): Focus[] => vus.filter((f) => f.nom !== 'BODY' && f.contraste < 3);
