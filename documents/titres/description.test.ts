import { describe, expect, it } from 'vitest';
import { EDITEUR } from '../../app/definitions/editeur';
import { textesTitre, type DemandeTitre } from './demande';
import { messageTitre } from './produire';
import { construireDescriptionTitre, imagesTitrePretes, type ImagesTitre } from './description';

const IMAGES: ImagesTitre = { logo: 'data:image/png;base64,TE9HTw==', signature: 'data:image/png;base64,U0lH', cachet: 'data:image/png;base64,Q0FD' };
const certificat: DemandeTitre = {
  typeTitre: 'certificat',
  apprenant: 'Awa Ngoma',
  moduleNom: 'Catalogue matériaux, peinture et outillage',
  note: 16,
  dateReussite: '09/03/2026',
  dateDelivrance: '09/03/2026',
  reference: 'CERT-FRL-MODULE1-0042',
};
const diplome: DemandeTitre = { typeTitre: 'diplome', apprenant: 'Awa Ngoma', dateReussite: '10/03/2026', dateDelivrance: '10/03/2026', reference: 'DIPL-FRL-0007' };

type N = Record<string, any>;
/** Every text node of the description, depth first. */
function textes(n: unknown, sortie: N[] = []): N[] {
  if (Array.isArray(n)) n.forEach((e) => textes(e, sortie));
  else if (n && typeof n === 'object') {
    const o = n as N;
    if (typeof o.text === 'string') sortie.push(o);
    for (const [k, v] of Object.entries(o)) if (k !== 'text' && k !== 'images') textes(v, sortie);
  }
  return sortie;
}
const noeud = (d: N, texte: string) => textes(d.content).find((t) => t.text === texte);

describe('title texts', () => {
  it.each([
    [
      certificat,
      {
        ligneTitre: 'CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE',
        enoncePdf:
          "ZELVAR certifie que Awa Ngoma a réussi avec succès le module « Catalogue matériaux, peinture et outillage » de la formation officielle à l'utilisation de ZELVAR Ferrolia, avec la note vérifiée de 16/20 (seuil requis : 14/20).",
        enonceDialogue:
          'ZELVAR certifie que Awa Ngoma a réussi le module « Catalogue matériaux, peinture et outillage » de ZELVAR Ferrolia avec la note vérifiée de 16/20.',
        enteteDialogue: 'Certificat de réussite ZELVAR',
        nomFichier: 'Certificat-ZELVAR-CERT-FRL-MODULE1-0042.pdf',
        libelleParcours: 'Module validé',
        valeurParcours: 'Catalogue matériaux, peinture et outillage — Note 16/20',
      },
    ],
    [
      diplome,
      {
        ligneTitre: 'DIPLÔME OFFICIEL ZELVAR DE FIN DE FORMATION',
        enoncePdf:
          "ZELVAR certifie que Awa Ngoma a complété et réussi avec succès l'ensemble des 5 modules de la formation officielle à l'utilisation de l'application métier ZELVAR Ferrolia (v1.0.1).",
        enonceDialogue: "ZELVAR certifie que Awa Ngoma a réussi l'intégralité des 5 modules de formation à l'utilisation de ZELVAR Ferrolia.",
        enteteDialogue: 'Diplôme officiel ZELVAR',
        nomFichier: 'Diplome-ZELVAR-DIPL-FRL-0007.pdf',
        libelleParcours: 'Parcours validé',
        valeurParcours: 'Intégralité des 5 modules métier',
      },
    ],
  ])('%#: every text of the title', (demande, attendus) => {
    expect(textesTitre(demande)).toEqual(attendus);
  });

  it('prints an absent module name as empty and an absent or odd mark as 0', () => {
    const t = textesTitre({ ...certificat, moduleNom: undefined, note: Number.NaN });
    expect(t.enoncePdf).toContain('le module «  » de la formation');
    expect(t.enoncePdf).toContain('note vérifiée de 0/20');
    expect(t.valeurParcours).toBe(' — Note 0/20');
    expect(JSON.stringify(t)).not.toMatch(/undefined|NaN/);
  });
});

describe('title description', () => {
  const d = construireDescriptionTitre(certificat, IMAGES) as N;

  it('is A4 portrait with the margins, default style and pictures of a title', () => {
    expect([d.pageSize, d.pageOrientation, d.pageMargins]).toEqual(['A4', 'portrait', [36, 32, 36, 40]]);
    expect(d.defaultStyle).toEqual({ font: 'Roboto', fontSize: 10, color: '#111318' });
    expect(d.images).toEqual(IMAGES);
  });

  it('draws the band and the double rule across 523 points', () => {
    expect(d.content[0]).toEqual({
      canvas: [
        { type: 'rect', x: 0, y: 0, w: 390, h: 8, color: '#1D3F91' },
        { type: 'rect', x: 390, y: 0, w: 133, h: 8, color: '#E8A808' },
      ],
      margin: [0, 0, 0, 16],
    });
    expect(d.content[2].canvas.map((l: N) => [l.x2 - l.x1, l.y1, l.lineWidth, l.lineColor])).toEqual([
      [523, 0, 1.8, '#1D3F91'],
      [523, 3, 0.9, '#E8A808'],
    ]);
    expect(d.content[2].margin).toEqual([0, 0, 0, 26]);
  });

  it.each([
    ['ZELVAR', { bold: true, fontSize: 16, color: '#1D3F91' }],
    [EDITEUR.devise, { italics: true, fontSize: 8.5, color: '#475569' }],
    [`WhatsApp officiel : ${EDITEUR.telephone}`, { fontSize: 8.5, color: '#334155', margin: [0, 3, 0, 0] }],
    ['Réf. : CERT-FRL-MODULE1-0042', { bold: true, fontSize: 9 }],
    ['Réussite : 09/03/2026', { fontSize: 8.5, color: '#334155' }],
    ['Délivré le : 09/03/2026', { fontSize: 8.5, color: '#334155' }],
    ['CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE', { alignment: 'center', bold: true, fontSize: 17, color: '#1D3F91', margin: [0, 0, 0, 14] }],
    ['Décerné à', { alignment: 'center', fontSize: 11, color: '#5A6070', margin: [0, 0, 0, 6] }],
    ['Awa Ngoma', { alignment: 'center', bold: true, fontSize: 20, color: '#111318', margin: [0, 0, 0, 18] }],
    ['Fait à Brazzaville, le 09/03/2026', { fontSize: 9, color: '#475569', margin: [0, 0, 0, 4] }],
    ['POUR ZELVAR', { bold: true, fontSize: 8.5, color: '#1D3F91' }],
    [EDITEUR.signataireTitre, { bold: true, fontSize: 12, color: '#111318', margin: [0, 2, 0, 8] }],
    [EDITEUR.signataireNom, { bold: true, fontSize: 11.5, color: '#1D3F91' }],
  ])('"%s" has its size and colour', (texte, attendu) => {
    expect(noeud(d, texte)).toMatchObject(attendu);
  });

  it('sets the statement, the summary table and the signature block', () => {
    expect(noeud(d, textesTitre(certificat).enoncePdf)).toMatchObject({ fontSize: 11.5, lineHeight: 1.5, margin: [24, 0, 24, 24], alignment: 'center' });
    const tableau = d.content.find((n: N) => n.table);
    expect(tableau.margin).toEqual([24, 0, 24, 28]);
    expect(tableau.table.widths).toEqual(['*', '*']);
    expect(tableau.table.body.map((r: N[]) => [r[0].text, r[1]])).toEqual([
      ['Application métier', 'ZELVAR Ferrolia (v1.0.1)'],
      ['Module validé', 'Catalogue matériaux, peinture et outillage — Note 16/20'],
      ['Date de réussite / Date de délivrance', '09/03/2026 / 09/03/2026'],
    ]);
    expect(tableau.table.body[0][0]).toMatchObject({ bold: true, fillColor: '#F8FAFC' });
    const l = tableau.layout;
    expect([l.hLineWidth(), l.vLineWidth(), l.hLineColor(), l.paddingLeft(), l.paddingRight(), l.paddingTop(), l.paddingBottom()]).toEqual([0.75, 0.75, '#94A3B8', 8, 8, 6, 6]);
    const signature = d.content.at(-1);
    expect(signature.unbreakable).toBe(true);
    expect(signature.columns[1].width).toBe(270);
    const pile = signature.columns[1].stack;
    expect(pile[3].columnGap).toBe(10);
    expect(pile[3].columns.filter((c: N) => c.image).map((c: N) => [c.image, c.fit])).toEqual([
      ['signature', [118, 76]],
      ['cachet', [94, 94]],
    ]);
    expect(pile[4].canvas[0]).toMatchObject({ x1: 20, x2: 250, lineWidth: 1.2, lineColor: '#E8A808' });
  });

  it('numbers the pages in the footer', () => {
    const pied = d.footer(2, 3);
    expect(pied).toMatchObject({ margin: [36, 8, 36, 14], fontSize: 7.5, color: '#5A6070' });
    expect(pied.columns.map((c: N) => c.text)).toEqual([
      `ZELVAR — ${EDITEUR.devise} · ${EDITEUR.telephone}`,
      'Réf. CERT-FRL-MODULE1-0042 · Page 2 / 3',
    ]);
  });

  it('keeps names literal and breaks only words longer than 40 characters', () => {
    const nom = '<b>"Zoé" 🙂</b> ' + 'x'.repeat(300);
    const dn = construireDescriptionTitre({ ...certificat, apprenant: nom }, IMAGES) as N;
    const imprime = textes(dn.content).find((t) => t.fontSize === 20)!.text as string;
    expect(imprime.replaceAll('\u200B', '')).toBe(nom);
    expect(imprime.split(/[\s\u200B]/).every((mot) => Array.from(mot).length <= 40)).toBe(true);
  });
});

describe('title pictures', () => {
  it('fits each picture into its box and refuses a title whose picture cannot be prepared', async () => {
    const boites: string[] = [];
    const pretes = await imagesTitrePretes(IMAGES, async (url, boite) => {
      boites.push(boite.join('x'));
      return `${url}#pret`;
    });
    expect(boites).toEqual(['120x60', '118x76', '94x94']);
    expect(pretes.cachet).toBe(`${IMAGES.cachet}#pret`);
    await expect(imagesTitrePretes(IMAGES, async (url) => (url === IMAGES.signature ? '' : url))).rejects.toThrow(
      "image de l'éditeur illisible (signature)",
    );
  });
});

describe('title PDF outcome', () => {
  it.each([
    [{ ok: true, message: 'Fichier enregistré dans : /d/x.pdf' }, 'Fichier enregistré dans : /d/x.pdf'],
    [{ ok: true, message: '' }, 'Titre PDF généré.'],
    [{ ok: false, message: '' }, "Échec de l'export PDF."],
    [{ ok: false, message: "Échec d'enregistrement du fichier : refus" }, "Échec d'enregistrement du fichier : refus"],
    [{ erreur: new Error('moteur PDF indisponible') }, 'Erreur export PDF : moteur PDF indisponible'],
  ])('%j → %s', (issue, attendu) => {
    expect(messageTitre(issue)).toBe(attendu);
  });
});
