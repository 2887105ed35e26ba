/**
 * The document description of a module document (list, selection, record sheet, blank form),
 * as the PDF engine takes it. Pure: the request in, the description out.
 */
import { geometrie, libelleCourtOrientation, orientationOuPortrait } from '../geometrie';
import { imageSure } from '../images';
import { lignesMeta, lignesNonVides, lireStructure, type RequeteDocument } from '../requete';
import { COULEURS, MARGES_PAGE, texteCoupable, type DescriptionDocument, type Noeud } from './noeuds';
import { tableauDocument } from './tableau';

export { COULEURS, MARGES_PAGE, texteCoupable, type DescriptionDocument, type Noeud } from './noeuds';

/** Images already checked (and, in the renderer, re-encoded) for the document. */
export interface ImagesDocument {
  logo?: string;
  signature?: string;
  cachet?: string;
}

export interface OptionsDescription {
  police?: string;
  /** When absent, the profile's images are used as they pass the image check. */
  images?: ImagesDocument;
  /** Told as the engine lays out each table row: rows done, rows in all (for a progress text). */
  surLigne?: (faites: number, total: number) => void;
}

/** Header lines up to this length are never broken: even in wide capitals they fit beside the name. */
const LIGNE_INSECABLE_MAX = 56;

/** One line of text each; the short ones kept whole, the long ones broken as any text. */
function lignesInsecables(lignes: readonly string[]): Noeud[] {
  return lignes.map((l) => (l.length <= LIGNE_INSECABLE_MAX ? { text: l, noWrap: true } : { text: texteCoupable(l) }));
}

function blocSignature(requete: RequeteDocument, images: ImagesDocument): Noeud {
  const s = lireStructure(requete.structure);
  const pile: Noeud[] = [
    { text: `Fait à ${s.villeSignature.trim() || '________'}, le ${requete.dateDocument}`, fontSize: 8.5, color: COULEURS.discret, margin: [0, 0, 0, 5] },
    { text: s.signataireFonction.trim() || 'Le Responsable', bold: true, fontSize: 10, margin: [0, 0, 0, 8] },
  ];
  const visuels: Noeud[] = [];
  if (s.apposerSignature && images.signature) visuels.push({ width: 'auto', image: 'signature', fit: [105, 64] });
  if (s.apposerCachet && images.cachet) visuels.push({ width: 'auto', image: 'cachet', fit: [72, 72] });
  if (visuels.length > 0) {
    pile.push({ columns: [{ width: '*', text: '' }, ...visuels, { width: '*', text: '' }], columnGap: 8, margin: [0, 2, 0, 6] });
    if (!requete.copieClient) pile.push({ text: 'Signature importée', fontSize: 7, italics: true, color: COULEURS.gris, margin: [0, 0, 0, 4] });
  } else {
    pile.push({ text: 'Signature et cachet', fontSize: 8, color: COULEURS.discret2, margin: [0, 18, 0, 32] });
  }
  const nom = [s.signataireTitre.trim(), s.signataireNom.trim()].filter((t) => t !== '').join(' ');
  if (nom) pile.push({ text: nom, bold: true, fontSize: 10, color: COULEURS.bleu });
  return {
    unbreakable: true,
    margin: [0, 22, 0, 0],
    columns: [{ width: '*', text: '' }, { width: 240, stack: pile, alignment: 'center' }],
  };
}

/** Images of the profile that pass the check, for descriptions built without a renderer. */
export function imagesDuProfil(requete: Pick<RequeteDocument, 'structure'>): ImagesDocument {
  const s = lireStructure(requete.structure);
  return { logo: imageSure(s.logoDataUrl) || undefined, signature: imageSure(s.signatureDataUrl) || undefined, cachet: imageSure(s.cachetDataUrl) || undefined };
}

/** "A4 Paysage · Page 2 sur 3". */
export function textePied(orientation: unknown, page: number, total: number): string {
  return `${libelleCourtOrientation(orientation)} · Page ${page} sur ${total}`;
}

/** Free lines around the table, the block's outer margin on its first and last line. */
function blocsTexte(blocs: RequeteDocument['blocsAvant'], marge: [number, number, number, number]): Noeud[] {
  if (!blocs || blocs.length === 0) return [];
  return [
    {
      stack: blocs.map((b) => ({ text: texteCoupable(b.texte), bold: b.gras === true, alignment: b.alignement ?? 'left', margin: [0, 1.5, 0, 1.5] })),
      margin: marge,
    },
  ];
}

export function construireDescription(requete: RequeteDocument, options: OptionsDescription = {}): DescriptionDocument {
  const orientation = orientationOuPortrait(requete.orientation);
  const geo = geometrie(orientation);
  const W = geo.largeurUtilePt;
  const s = lireStructure(requete.structure);
  const images = options.images ?? imagesDuProfil(requete);
  const logo = s.afficherLogo && images.logo;
  const bleu = Math.round(W * 0.74);

  const dictionnaire: Record<string, string> = {};
  if (logo) dictionnaire.logo = images.logo!;
  if (s.apposerSignature && images.signature && requete.signable) dictionnaire.signature = images.signature;
  if (s.apposerCachet && images.cachet && requete.signable) dictionnaire.cachet = images.cachet;

  const content: Noeud[] = [
    {
      canvas: [
        { type: 'rect', x: 0, y: 0, w: bleu, h: 5, color: COULEURS.bleu },
        { type: 'rect', x: bleu, y: 0, w: W - bleu, h: 5, color: COULEURS.ambre },
      ],
      margin: [0, 0, 0, 10],
    },
    {
      columns: [
        { width: '*', text: texteCoupable(lignesNonVides(s.nomOrganisme, ...s.niveaux).join('\n')), fontSize: 9.5, bold: true, color: COULEURS.bleu, alignment: 'left' },
        logo ? { width: 108, image: 'logo', fit: [96, 54], alignment: 'center' } : { width: 108, text: '' },
        {
          // As wide as its longest short line: a registration line ("RCCM : …") stays whole and
          // the organisation's name wraps first.
          width: 'auto',
          stack: lignesInsecables(lignesMeta(requete, s.mentionsDroite)),
          fontSize: 8.5,
          color: COULEURS.meta,
          alignment: 'right',
        },
      ],
      columnGap: 10,
      margin: [0, 0, 0, 10],
    },
    {
      canvas: [
        { type: 'line', x1: 0, y1: 0, x2: W, y2: 0, lineWidth: 1.5, lineColor: COULEURS.bleu },
        { type: 'line', x1: 0, y1: 3, x2: W, y2: 3, lineWidth: 0.8, lineColor: COULEURS.ambre },
      ],
      margin: [0, 0, 0, 14],
    },
    { text: texteCoupable(requete.titre.toLocaleUpperCase('fr-FR')), style: 'titre', alignment: 'center', margin: [0, 0, 0, 12] },
    ...blocsTexte(requete.blocsAvant, [0, 0, 0, 10]),
    ...tableauDocument({ ...requete, orientation }, options.surLigne),
    ...blocsTexte(requete.blocsApres, [0, 10, 0, 0]),
  ];
  if (requete.signable) content.push(blocSignature(requete, images));

  return {
    pageSize: 'A4',
    pageOrientation: orientation,
    pageMargins: [...MARGES_PAGE],
    defaultStyle: { font: options.police ?? 'Roboto', fontSize: geo.taillePolicePt, color: COULEURS.texte },
    styles: { titre: { fontSize: 13.5, bold: true, color: COULEURS.texte } },
    content,
    images: dictionnaire,
    footer: (page: number, total: number) => ({
      columns: [
        { width: '*', text: '' },
        { width: '*', text: textePied(orientation, page, total), alignment: 'right', fontSize: 7.5, color: COULEURS.discret2 },
      ],
      margin: [28, 8, 28, 16],
    }),
  };
}

