/** The printable HTML page of a document request: the same content as the PDF, printed by the web view. */
import { geometrie, libelleCourtOrientation, orientationOuPortrait } from '../geometrie';
import { imageSure } from '../images';
import { ALIGNEMENTS_H, ALIGNEMENTS_V, estDensite, PADDING_CSS, type DispositionCellule } from '../preferences/disposition';
import { lireStructure, type RequeteDocument } from '../requete';

const ENTITES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };

/** Every text from a request goes through here before it reaches the page. */
export function echapperHtml(texte: unknown): string {
  const t = typeof texte === 'string' ? texte : texte == null ? '' : String(texte);
  return t.replace(/[&<>"]/g, (c) => ENTITES[c]);
}

/** Inline cell style from the allowed keywords only. */
export function styleCellule(
  c: DispositionCellule | undefined,
  alignementColonne: unknown,
  densite: unknown,
  avecVertical = true,
): string {
  const h = [c?.h, alignementColonne].find((v) => (ALIGNEMENTS_H as readonly unknown[]).includes(v)) ?? 'left';
  const v = (ALIGNEMENTS_V as readonly unknown[]).includes(c?.v) ? c!.v : 'middle';
  const pad = estDensite(c?.pad) ? c!.pad : estDensite(densite) ? densite : 'normal';
  return `text-align:${h};${avecVertical ? `vertical-align:${v};` : 'vertical-align:middle;'}padding:${PADDING_CSS[pad]}`;
}

function styles(orientation: 'portrait' | 'landscape'): string {
  const paysage = orientation === 'landscape';
  return [
    `@page{size:A4 ${orientation};margin:${geometrie(orientation).margeCssMm}mm}`,
    'body{font-family:Inter,Arial,sans-serif;color:#111318;background:#fff;margin:0;padding:0;-webkit-print-color-adjust:exact;print-color-adjust:exact}',
    '.bande{height:5px;background:linear-gradient(90deg,#1D3F91 0%,#1D3F91 74%,#E8A808 74%,#E8A808 100%);margin-bottom:10px}',
    '.hdr{display:grid;grid-template-columns:1fr auto 1fr;gap:14px;align-items:center;padding-bottom:12px;border-bottom:2px solid #1D3F91;margin-bottom:16px}',
    '.org{font-weight:800;color:#1D3F91;font-size:15px}',
    '.logo{max-height:54px;max-width:110px;object-fit:contain}',
    '.meta{text-align:right;font-size:11.5px;color:#334155;white-space:pre-line}',
    'h1{text-align:center;font-size:16px;text-transform:uppercase;margin:0 0 14px}',
    `table{width:100%;border-collapse:collapse;border:1pt solid #64748B;font-size:${paysage ? 11 : 12}px;table-layout:auto}`,
    'thead{display:table-header-group}',
    'tr{break-inside:avoid;page-break-inside:avoid}',
    'thead th{background:#1D3F91;color:#fff;padding:6px 7px;border:0.75pt solid #93A8D8;overflow-wrap:anywhere}',
    'tbody td{padding:6px 7px;border:0.75pt solid #94A3B8;overflow-wrap:anywhere}',
    'tbody tr:nth-child(even){background:#F8FAFC}',
    'tr.tot td{background:#E4E7EC;font-weight:700}',
    '.sign{margin-top:24px;margin-left:auto;width:270px;text-align:center;font-size:12px;break-inside:avoid;page-break-inside:avoid}',
    '.sign .fonction{font-weight:700;margin-top:4px}',
    '.sign .visuels{display:flex;justify-content:center;gap:12px;margin:8px 0}',
    '.sign .visuels img.signature{max-height:66px;max-width:130px}',
    '.sign .visuels img.cachet{max-height:76px;max-width:76px}',
    '.sign .importee{font-size:10px;color:#64748B;font-style:italic}',
    '.sign .place{font-size:11px;color:#64748B;margin:26px 0 34px}',
    '.sign .nom{font-weight:800;color:#1D3F91;margin-top:6px}',
    '.ftr{margin-top:20px;padding-top:8px;border-top:1px solid #CBD5E1;display:flex;justify-content:space-between;font-size:10.5px;color:#5A6070}',
  ].join('\n');
}

function blocSignature(requete: RequeteDocument): string {
  const s = lireStructure(requete.structure);
  const signature = s.apposerSignature ? imageSure(s.signatureDataUrl) : '';
  const cachet = s.apposerCachet ? imageSure(s.cachetDataUrl) : '';
  const parties = [
    `<div>Fait à ${echapperHtml(s.villeSignature.trim() || '________')}, le ${echapperHtml(requete.dateDocument)}</div>`,
    `<div class="fonction">${echapperHtml(s.signataireFonction.trim() || 'Le Responsable')}</div>`,
  ];
  if (signature || cachet) {
    parties.push(
      `<div class="visuels">${signature ? `<img class="signature" alt="Signature" src="${signature}">` : ''}${cachet ? `<img class="cachet" alt="Cachet" src="${cachet}">` : ''}</div>`,
      requete.copieClient ? '' : '<div class="importee">Signature importée</div>',
    );
  } else parties.push('<div class="place">Signature et cachet</div>');
  const nom = [s.signataireTitre.trim(), s.signataireNom.trim()].filter((t) => t !== '').join(' ');
  if (nom) parties.push(`<div class="nom">${echapperHtml(nom)}</div>`);
  return `<div class="sign">${parties.join('')}</div>`;
}

/** The free lines around the table, each an escaped paragraph. */
function blocsHtml(blocs: RequeteDocument['blocsAvant']): string {
  return (blocs ?? [])
    .map((b) => `<p style="margin:3px 0;text-align:${b.alignement === 'right' ? 'right' : 'left'}${b.gras ? ';font-weight:700' : ''}">${echapperHtml(b.texte)}</p>`)
    .join('\n');
}

export function construirePageImprimable(requete: RequeteDocument): string {
  const orientation = orientationOuPortrait(requete.orientation);
  const s = lireStructure(requete.structure);
  const logo = s.afficherLogo ? imageSure(s.logoDataUrl) : '';
  const alignCols = requete.alignements ?? [];
  const meta = [s.mentionsDroite, requete.reference ? `Réf. : ${requete.reference}` : '', `Date : ${requete.dateDocument}`, ...(requete.mentionsEntete ?? [])]
    .filter((l) => l !== '')
    .join('\n');
  const entetes = requete.entetes
    .map((t, i) => `<th style="${styleCellule(requete.alignementsEntetes?.[i], alignCols[i], requete.densiteTableau)}">${echapperHtml(t)}</th>`)
    .join('');
  const lignes = requete.lignes
    .map(
      (l, r) =>
        `<tr>${requete.entetes
          .map((_, i) => `<td style="${styleCellule(requete.alignementsCellules?.[r]?.[i], alignCols[i], requete.densiteTableau)}">${echapperHtml(l[i])}</td>`)
          .join('')}</tr>`,
    )
    .join('\n');
  const totaux =
    requete.ligneTotaux && requete.ligneTotaux.length > 0
      ? `<tr class="tot">${requete.entetes
          .map((_, i) => `<td style="${styleCellule(undefined, alignCols[i], requete.densiteTableau, false)}">${echapperHtml(requete.ligneTotaux![i])}</td>`)
          .join('')}</tr>`
      : '';
  return `<!doctype html>
<html lang="fr"><head><meta charset="utf-8"><title>${echapperHtml(requete.titre)}</title>
<style>
${styles(orientation)}
</style></head><body>
<div class="bande"></div>
<div class="hdr"><div class="org">${echapperHtml(s.nomOrganisme)}</div><div>${logo ? `<img class="logo" alt="Logo" src="${logo}">` : ''}</div><div class="meta">${echapperHtml(meta)}</div></div>
<h1>${echapperHtml(requete.titre)}</h1>
${blocsHtml(requete.blocsAvant)}
<table><thead><tr>${entetes}</tr></thead><tbody>
${lignes}
${totaux}
</tbody></table>
${blocsHtml(requete.blocsApres)}
${requete.signable ? blocSignature(requete) : ''}
<div class="ftr"><span></span><span>${libelleCourtOrientation(orientation)}</span></div>
</body></html>`;
}
