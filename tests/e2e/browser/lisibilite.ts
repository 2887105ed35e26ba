import type { Page } from 'playwright-core';

/** One text (or mark) drawn below the contrast it needs. */
export interface DefautContraste {
  texte: string;
  ratio: number;
  seuil: number;
  couleur: string;
  fond: string;
}

export interface BilanLisibilite {
  /** How far the page is wider than the window (0 when it is not). */
  debordement: number;
  contrastes: DefautContraste[];
}

/**
 * Scans what the page shows: horizontal page overflow, and every visible text whose colour stands
 * out from the background behind it by less than 4.5:1 (3:1 for large text, 24 px or 18.66 px
 * bold). The background is the nearest painted one among the element and its ancestors, blended
 * over the page's; disabled controls are exempt. Marks named by `marques` (CSS selectors) are
 * checked by their border or fill colour against their surroundings with the same 4.5:1, and so are
 * the icons that are a control's only content (its meaning), by their ink.
 */
export function analyserLisibilite(page: Page, marques: string[] = []): Promise<BilanLisibilite> {
  return page.evaluate((selecteursMarques) => {
    type Rgba = [number, number, number, number];
    const lire = (c: string): Rgba | null => {
      const m = /rgba?\(([^)]+)\)/.exec(c);
      if (!m) return null;
      const p = m[1].split(/[ ,/]+/).filter(Boolean).map(Number);
      return [p[0], p[1], p[2], p.length > 3 ? p[3] : 1];
    };
    const melanger = (dessus: Rgba, dessous: Rgba): Rgba => {
      const a = dessus[3];
      return [0, 1, 2].map((i) => dessus[i] * a + dessous[i] * (1 - a)).concat(1) as Rgba;
    };
    const luminance = ([r, g, b]: Rgba) => {
      const f = (v: number) => {
        const s = v / 255;
        return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
      };
      return 0.2126 * f(r) + 0.7152 * f(g) + 0.0722 * f(b);
    };
    const ratio = (a: Rgba, b: Rgba) => {
      const [l1, l2] = [luminance(a), luminance(b)].sort((x, y) => y - x);
      return (l1 + 0.05) / (l2 + 0.05);
    };
    const fondPage = (): Rgba => {
      for (const el of [document.body, document.documentElement]) {
        const c = lire(getComputedStyle(el).backgroundColor);
        if (c && c[3] > 0) return melanger(c, [255, 255, 255, 1]);
      }
      return [255, 255, 255, 1];
    };
    const base = fondPage();
    const fondDe = (el: Element): Rgba => {
      const couches: Rgba[] = [];
      for (let e: Element | null = el; e && e !== document.documentElement; e = e.parentElement) {
        const c = lire(getComputedStyle(e).backgroundColor);
        if (c && c[3] > 0) {
          couches.push(c);
          if (c[3] >= 1) break;
        }
      }
      return couches.reverse().reduce((fond, c) => melanger(c, fond), base);
    };
    const visible = (el: Element) => {
      const r = el.getBoundingClientRect();
      if (r.width < 1 || r.height < 1) return false;
      const s = getComputedStyle(el);
      return s.visibility !== 'hidden' && Number(s.opacity) > 0.05 && el.closest('[aria-hidden="true"]') === null;
    };
    const hex = (c: Rgba) => `rgb(${c.slice(0, 3).map(Math.round).join(',')})`;
    const defauts: DefautContraste[] = [];
    const vus = new Set<string>();
    const noter = (texte: string, r: number, seuil: number, couleur: Rgba, fond: Rgba) => {
      const cle = `${texte}|${hex(couleur)}|${hex(fond)}`;
      if (vus.has(cle)) return;
      vus.add(cle);
      defauts.push({ texte, ratio: Math.round(r * 100) / 100, seuil, couleur: hex(couleur), fond: hex(fond) });
    };

    const marcheur = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let n = marcheur.nextNode(); n; n = marcheur.nextNode()) {
      const texte = (n.textContent ?? '').trim();
      const el = n.parentElement;
      if (!texte || !el || !visible(el)) continue;
      if (el.closest('script, style, option, [disabled], :disabled, .zelvar-apercu-a4')) continue;
      const s = getComputedStyle(el);
      const couleur = lire(s.color);
      if (!couleur) continue;
      const fond = fondDe(el);
      const taille = parseFloat(s.fontSize);
      const grand = taille >= 24 || (taille >= 18.66 && Number(s.fontWeight) >= 700);
      const seuil = grand ? 3 : 4.5;
      const r = ratio(melanger(couleur, fond), fond);
      if (r < seuil) noter(texte.slice(0, 60), r, seuil, couleur, fond);
    }
    // Text typed into fields and placeholders are drawn by the field itself.
    for (const el of document.querySelectorAll<HTMLInputElement>('input[type=text], input:not([type]), input[type=search], textarea')) {
      if (!visible(el) || el.disabled || !el.value) continue;
      const couleur = lire(getComputedStyle(el).color);
      if (!couleur) continue;
      const fond = fondDe(el);
      const r = ratio(melanger(couleur, fond), fond);
      if (r < 4.5) noter(`[${el.dataset.testid || el.name || 'champ'}] ${el.value.slice(0, 40)}`, r, 4.5, couleur, fond);
    }
    for (const selecteur of selecteursMarques) {
      for (const el of document.querySelectorAll(selecteur)) {
        if (!visible(el)) continue;
        const s = getComputedStyle(el);
        const couleur = lire(s.borderTopWidth !== '0px' ? s.borderTopColor : s.backgroundColor);
        if (!couleur || !el.parentElement) continue;
        const fond = fondDe(el.parentElement);
        const r = ratio(melanger(couleur, fond), fond);
        if (r < 4.5) noter(`(marque ${selecteur})`, r, 4.5, couleur, fond);
      }
    }
    // An icon that is a control's only content carries its meaning: it needs the contrast of text.
    for (const icone of document.querySelectorAll('.zelvar-icone')) {
      const commande = icone.closest('button, a, [role=button]');
      if (!commande || (commande.textContent ?? '').trim() || !visible(commande) || commande.matches(':disabled, [disabled]')) continue;
      const dessin = icone.querySelector('svg');
      const couleur = dessin && lire(getComputedStyle(dessin).stroke);
      if (!couleur || icone.getBoundingClientRect().width < 1) continue;
      const fond = fondDe(icone);
      const r = ratio(melanger(couleur, fond), fond);
      if (r < 4.5) noter(`(icône de ${commande.getAttribute('aria-label') ?? commande.getAttribute('title') ?? commande.outerHTML.slice(0, 40)})`, r, 4.5, couleur, fond);
    }
    return { debordement: Math.max(0, document.documentElement.scrollWidth - window.innerWidth), contrastes: defauts };
  }, marques);
}
