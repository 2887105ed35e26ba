import type { Page } from 'playwright-core';

/**
 * What the wide list shows badly: a number broken inside or cut, an example badge or a key cut, an
 * action out of the list's frame. One line per fault, empty when the list reads well.
 */
export function defautsListeLarge(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const defauts: string[] = [];
    const table = document.querySelector<HTMLTableElement>('[data-testid=table-large]');
    if (!table?.parentElement) return defauts;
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
  });
}
