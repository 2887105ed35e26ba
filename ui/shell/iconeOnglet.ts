/**
 * The collaborator's page names its tab icon once its first screen is drawn, not in its HTML: a
 * browser fetches an icon named there as soon as the page has loaded, and an SVG icon is a whole
 * document for it to build on the page's thread, in the middle of drawing the join screen.
 */

const ICONE = { rel: 'icon', type: 'image/svg+xml', href: './favicon.svg' } as const;

/** What index.html declares; the collaborator's page is built from it without this line. */
export const LIEN_ICONE = `<link rel="${ICONE.rel}" type="${ICONE.type}" href="${ICONE.href}" />`;

/** Adds the tab icon's link to the page's head, unless the page already has one. */
export function nommerIconeOnglet(doc: Document = document): void {
  if (doc.head.querySelector('link[rel~="icon"]')) return;
  doc.head.append(Object.assign(doc.createElement('link'), ICONE));
}
