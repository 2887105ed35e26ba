import type { Page } from 'playwright-core';
import { PLAFOND_MOT } from '../../../ui/workspace/regles/largeurs';

/**
 * What the wide list shows badly: a number broken inside or cut, an example badge or a key cut, an
 * action out of the list's frame, a header or a cell broken inside a word that a column may be wide
 * enough for. One line per fault, empty when the list reads well.
 */
export function defautsListeLarge(page: Page): Promise<string[]> {
  return page.evaluate((plafondMot) => {
    const defauts: string[] = [];
    const table = document.querySelector<HTMLTableElement>('[data-testid=table-large]');
    if (!table?.parentElement) return defauts;
    // The widest a column may be for one word, in pixels: so many "0"s of the cells' font.
    const essai = document.createElement('span');
    essai.style.cssText = `position:absolute;visibility:hidden;width:${plafondMot}ch;height:0`;
    (table.querySelector('tbody td[data-colonne]') ?? table).appendChild(essai);
    const motMaximal = essai.getBoundingClientRect().width;
    essai.remove();
    // A line of a text may start after a space or a hyphen; a line starting inside a word whose
    // letters, side by side, fit that maximum shows a word broken for want of room.
    const motsCoupes = (el: Element) => {
      const fautes: string[] = [];
      const marcheur = document.createTreeWalker(el, NodeFilter.SHOW_TEXT);
      const r = document.createRange();
      for (let n = marcheur.nextNode(); n; n = marcheur.nextNode()) {
        const t = n.textContent ?? '';
        const boites = [...t].map((_, i) => {
          r.setStart(n, i);
          r.setEnd(n, i + 1);
          return [...r.getClientRects()].find((x) => x.width > 0) ?? null;
        });
        let precedent = -1;
        for (let i = 0; i < t.length; i++) {
          const b = boites[i];
          if (!b) continue;
          const p = precedent >= 0 ? boites[precedent] : null;
          precedent = i;
          if (!p || b.top - p.top <= 6 || /[\s\-\u00ad\u2010]/.test(t[i - 1])) continue;
          let debut = i;
          while (debut > 0 && !/\s/.test(t[debut - 1])) debut--;
          let fin = i;
          while (fin < t.length && !/\s/.test(t[fin])) fin++;
          const largeur = boites.slice(debut, fin).reduce((s, x) => s + (x?.width ?? 0), 0);
          if (largeur <= motMaximal) fautes.push(`mot coupé « ${t.slice(debut, i)}|${t.slice(i, fin)} » dans « ${t} »`);
        }
      }
      return fautes;
    };
    for (const th of table.querySelectorAll('thead th[data-testid^="entete-"]')) {
      for (const f of motsCoupes(th)) defauts.push(`en-tête : ${f}`);
    }
    for (const cellule of table.querySelectorAll('tbody td[data-colonne] .zelvar-cellule-texte')) {
      for (const f of motsCoupes(cellule)) defauts.push(`cellule : ${f}`);
    }
    const cadre = table.parentElement.getBoundingClientRect();
    // Lines drawn by a range: boxes whose tops lie within a few pixels (a badge and its text) share one.
    const lignes = (r: Range) => {
      const tops = [...r.getClientRects()].filter((x) => x.width > 0).map((x) => x.top).sort((a, b) => a - b);
      return tops.filter((t, i) => i === 0 || t - tops[i - 1] > 6).length;
    };
    const contenuDe = (n: Node) => {
      const r = document.createRange();
      r.selectNodeContents(n);
      return r;
    };
    for (const cellule of table.querySelectorAll<HTMLElement>('.zelvar-cellule-chiffre')) {
      const texte = cellule.textContent ?? '';
      // The number itself (before its currency, if any) lies on one line and is not clipped.
      const noeud = cellule.firstChild;
      if (!noeud || noeud.nodeType !== Node.TEXT_NODE) continue;
      const fin = texte.lastIndexOf(' ') > 0 ? texte.lastIndexOf(' ') : texte.length;
      const nombre = document.createRange();
      nombre.setStart(noeud, 0);
      nombre.setEnd(noeud, fin);
      const boite = nombre.getBoundingClientRect();
      const td = cellule.closest('td')!.getBoundingClientRect();
      if (lignes(nombre) > 1) defauts.push(`nombre coupé sur ${lignes(nombre)} lignes : « ${texte} »`);
      else if (boite.left < td.left - 0.5 || boite.right > td.right + 0.5) defauts.push(`nombre rogné : « ${texte} »`);
    }
    for (const td of table.querySelectorAll<HTMLElement>('tbody tr td:nth-child(2)')) {
      const contenu = td.querySelector<HTMLElement>('.zelvar-cellule-texte');
      if (!contenu) continue;
      const badge = contenu.querySelector('.zelvar-badge-exemple');
      const r = td.getBoundingClientRect();
      if (badge && badge.getBoundingClientRect().right > r.right + 0.5) defauts.push(`badge rogné : « ${contenu.textContent} »`);
      if (contenu.scrollHeight > contenu.clientHeight + 1 || contenu.scrollWidth > contenu.clientWidth + 1 || lignes(contenuDe(contenu)) > 2) {
        defauts.push(`clé coupée : « ${contenu.textContent} »`);
      }
    }
    for (const bouton of table.querySelectorAll('td.zelvar-col-actions button')) {
      const b = bouton.getBoundingClientRect();
      if (b.left < cadre.left - 0.5 || b.right > cadre.right + 0.5) defauts.push(`action hors du cadre de la liste : ${bouton.getAttribute('aria-label') ?? bouton.textContent}`);
    }
    return defauts;
  }, PLAFOND_MOT);
}
