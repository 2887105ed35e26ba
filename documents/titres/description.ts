/**
 * The A4 description of a training title (module certificate or diploma) as the PDF engine takes
 * it. Pure: the request and the publisher's pictures in, the description out.
 */
import { EDITEUR } from '../../app/definitions/editeur';
import { COULEURS as C, texteCoupable as coupable } from '../pdf/description';
import { textesTitre, type DemandeTitre } from './demande';


export const MARGES_TITRE: [number, number, number, number] = [36, 32, 36, 40];
export const LARGEUR_UTILE_TITRE = 523;

/** The publisher's three pictures as PNG data URLs, already checked. */
export interface ImagesTitre {
  logo: string;
  signature: string;
  cachet: string;
}

/** The box each picture is fitted into on the title, in points. */
export const BOITES_TITRE: Readonly<Record<keyof ImagesTitre, [number, number]>> = Object.freeze({
  logo: [120, 60],
  signature: [118, 76],
  cachet: [94, 94],
});

/**
 * The pictures as the engine will draw them, each passed through `preparer` with its box. A title
 * is never issued without its logo, signature or stamp: one that cannot be prepared is an error.
 */
export async function imagesTitrePretes(
  images: ImagesTitre,
  preparer: (dataUrl: string, boite: [number, number]) => Promise<string>,
): Promise<ImagesTitre> {
  const cles = Object.keys(BOITES_TITRE) as (keyof ImagesTitre)[];
  const pretes = await Promise.all(cles.map((cle) => preparer(images[cle], BOITES_TITRE[cle])));
  const manquante = cles.find((_, i) => !pretes[i]);
  if (manquante) throw new Error(`image de l'éditeur illisible (${manquante})`);
  return { logo: pretes[0], signature: pretes[1], cachet: pretes[2] };
}

type Noeud = Record<string, unknown>;
export interface DescriptionTitre extends Noeud {
  content: Noeud[];
  images: Record<string, string>;
  footer: (page: number, total: number) => Noeud;
}

function ligne(x1: number, x2: number, y: number, largeur: number, couleur: string): Noeud {
  return { type: 'line', x1, y1: y, x2, y2: y, lineWidth: largeur, lineColor: couleur };
}

export function textePiedTitre(reference: string, page: number, total: number): { gauche: string; droite: string } {
  return {
    gauche: `ZELVAR — ${EDITEUR.devise} · ${EDITEUR.telephone}`,
    droite: `Réf. ${reference} · Page ${page} / ${total}`,
  };
}

function entete(demande: DemandeTitre): Noeud {
  return {
    columns: [
      {
        width: '*',
        stack: [
          { text: 'ZELVAR', bold: true, fontSize: 16, color: C.bleu },
          { text: EDITEUR.devise, italics: true, fontSize: 8.5, color: C.discret },
          { text: `WhatsApp officiel : ${EDITEUR.telephone}`, fontSize: 8.5, color: C.meta, margin: [0, 3, 0, 0] },
        ],
      },
      { width: 130, stack: [{ image: 'logo', fit: BOITES_TITRE.logo, alignment: 'center' }] },
      {
        width: '*',
        alignment: 'right',
        stack: [
          { text: `Réf. : ${coupable(demande.reference)}`, bold: true, fontSize: 9 },
          { text: `Réussite : ${demande.dateReussite}`, fontSize: 8.5, color: C.meta },
          { text: `Délivré le : ${demande.dateDelivrance}`, fontSize: 8.5, color: C.meta },
        ],
      },
    ],
    margin: [0, 0, 0, 14],
  };
}

function tableauResume(demande: DemandeTitre, libelleParcours: string, valeurParcours: string): Noeud {
  const libelle = (text: string) => ({ text, bold: true, fillColor: C.zebre });
  const constante = () => 0.75;
  const regle = () => C.regleInterieure;
  return {
    margin: [24, 0, 24, 28],
    table: {
      widths: ['*', '*'],
      body: [
        [libelle('Application métier'), `${EDITEUR.produit} (v${EDITEUR.version})`],
        [libelle(libelleParcours), coupable(valeurParcours)],
        [libelle('Date de réussite / Date de délivrance'), `${demande.dateReussite} / ${demande.dateDelivrance}`],
      ],
    },
    layout: {
      hLineWidth: constante,
      vLineWidth: constante,
      hLineColor: regle,
      vLineColor: regle,
      paddingLeft: () => 8,
      paddingRight: () => 8,
      paddingTop: () => 6,
      paddingBottom: () => 6,
    },
  };
}

function blocSignature(demande: DemandeTitre): Noeud {
  return {
    unbreakable: true,
    columns: [
      { width: '*', text: '' },
      {
        width: 270,
        alignment: 'center',
        stack: [
          { text: `Fait à ${EDITEUR.villeSignature}, le ${demande.dateDelivrance}`, fontSize: 9, color: C.discret, margin: [0, 0, 0, 4] },
          { text: 'POUR ZELVAR', bold: true, fontSize: 8.5, color: C.bleu },
          { text: EDITEUR.signataireTitre, bold: true, fontSize: 12, color: C.texte, margin: [0, 2, 0, 8] },
          {
            columns: [
              { width: '*', text: '' },
              { width: 'auto', image: 'signature', fit: BOITES_TITRE.signature },
              { width: 'auto', image: 'cachet', fit: BOITES_TITRE.cachet },
              { width: '*', text: '' },
            ],
            columnGap: 10,
            margin: [0, 0, 0, 8],
          },
          { canvas: [ligne(20, 250, 0, 1.2, C.ambre)], margin: [0, 0, 0, 6] },
          { text: EDITEUR.signataireNom, bold: true, fontSize: 11.5, color: C.bleu },
        ],
      },
    ],
  };
}

/** The whole description of one title, A4 portrait, in the given font family. */
export function construireDescriptionTitre(demande: DemandeTitre, images: ImagesTitre, police = 'Roboto'): DescriptionTitre {
  const textes = textesTitre(demande);
  return {
    pageSize: 'A4',
    pageOrientation: 'portrait',
    pageMargins: MARGES_TITRE,
    info: { title: textes.ligneTitre, author: EDITEUR.nom },
    defaultStyle: { font: police, fontSize: 10, color: C.texte },
    images: { logo: images.logo, signature: images.signature, cachet: images.cachet },
    content: [
      {
        canvas: [
          { type: 'rect', x: 0, y: 0, w: 390, h: 8, color: C.bleu },
          { type: 'rect', x: 390, y: 0, w: LARGEUR_UTILE_TITRE - 390, h: 8, color: C.ambre },
        ],
        margin: [0, 0, 0, 16],
      },
      entete(demande),
      {
        canvas: [ligne(0, LARGEUR_UTILE_TITRE, 0, 1.8, C.bleu), ligne(0, LARGEUR_UTILE_TITRE, 3, 0.9, C.ambre)],
        margin: [0, 0, 0, 26],
      },
      { text: textes.ligneTitre, alignment: 'center', bold: true, fontSize: 17, color: C.bleu, margin: [0, 0, 0, 14] },
      { text: 'Décerné à', alignment: 'center', fontSize: 11, color: C.discret2, margin: [0, 0, 0, 6] },
      { text: coupable(demande.apprenant), alignment: 'center', bold: true, fontSize: 20, color: C.texte, margin: [0, 0, 0, 18] },
      { text: coupable(textes.enoncePdf), alignment: 'center', fontSize: 11.5, lineHeight: 1.5, margin: [24, 0, 24, 24] },
      tableauResume(demande, textes.libelleParcours, textes.valeurParcours),
      blocSignature(demande),
    ],
    footer: (page: number, total: number) => {
      const pied = textePiedTitre(demande.reference, page, total);
      return {
        margin: [36, 8, 36, 14],
        fontSize: 7.5,
        color: C.discret2,
        columns: [{ text: pied.gauche }, { text: pied.droite, alignment: 'right' }],
      };
    },
  };
}
