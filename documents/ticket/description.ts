/**
 * The counter receipt: one narrow page (80 or 58 mm) as tall as its content, for a till printer.
 * Pure: the sale's figures in, the engine's description out (data only, so it crosses to the
 * PDF worker as it is).
 */
import { formaterMontant } from '../../app/format';
import { dessinCodeBarre } from '../codebarre/dessin';
import type { DescriptionDocument, Noeud } from '../pdf/description';
import { lignesNonVides, type StructureLue } from '../requete';

/** Paper widths of till printers, in millimetres. */
export const LARGEURS_TICKET = [80, 58] as const;
export type LargeurTicket = (typeof LARGEURS_TICKET)[number];

export interface LigneTicket {
  designation: string;
  quantite: number;
  prixUnitaire: number;
  montant: number;
}

export interface DonneesTicket {
  structure: StructureLue;
  numero: string;
  /** Date and time as printed ("05/01/2027 14:32"). */
  horodatage: string;
  lignes: readonly LigneTicket[];
  total: number;
  verse: number;
  reste: number;
  modePaiement: string;
  caissier: string;
  devise: string;
  largeurMm: LargeurTicket;
  /** A quote's receipt is titled as one ("Devis"), with its validity and no payment rows. */
  devis?: { titre: string; validite?: string };
}

const POINTS_PAR_MM = 72 / 25.4;

/** A receipt's printable margin on each side: till printers print nothing in the last 3–4 mm. */
function margeMm(largeur: LargeurTicket): number {
  return largeur === 80 ? 4 : 3;
}

export function largeurUtilePoints(largeur: LargeurTicket): number {
  return (largeur - 2 * margeMm(largeur)) * POINTS_PAR_MM;
}

function filet(largeur: number): Noeud {
  return { canvas: [{ type: 'line', x1: 0, y1: 0, x2: largeur, y2: 0, lineWidth: 0.6, dash: { length: 2 } }], margin: [0, 4, 0, 4] };
}

function paire(gauche: string, droite: string, gras = false): Noeud {
  return {
    columns: [
      { text: gauche, width: '*' },
      { text: droite, width: 'auto', alignment: 'right', noWrap: true },
    ],
    bold: gras,
    margin: [0, 1, 0, 1],
  };
}

export function descriptionTicket(d: DonneesTicket): DescriptionDocument {
  const largeur = largeurUtilePoints(d.largeurMm);
  const marge = margeMm(d.largeurMm) * POINTS_PAR_MM;
  const montant = (n: number) => formaterMontant(n, d.devise);
  const entete = lignesNonVides(...d.structure.niveaux, d.structure.mentionsDroite);
  const lignes = d.lignes.flatMap((l): Noeud[] => [
    { text: l.designation || '—', bold: true, margin: [0, 3, 0, 0] },
    paire(`${l.quantite} × ${montant(l.prixUnitaire)}`, montant(l.montant)),
  ]);
  const content: Noeud[] = [
    ...(d.structure.nomOrganisme ? [{ text: d.structure.nomOrganisme, style: 'organisation' }] : []),
    ...(entete.length ? [{ text: entete.join('\n'), style: 'mentions' }] : []),
    filet(largeur),
    paire(d.devis ? d.devis.titre : 'Ticket de caisse', d.numero, true),
    { text: d.horodatage, margin: [0, 1, 0, 0] },
    ...(d.devis?.validite ? [{ text: d.devis.validite, margin: [0, 1, 0, 0] }] : []),
    filet(largeur),
    ...lignes,
    filet(largeur),
    paire('Total', montant(d.total), true),
    ...(d.devis
      ? []
      : [paire('Encaissé', montant(d.verse)), paire('Reste à payer', montant(d.reste)), paire('Paiement', d.modePaiement || '—')]),
    filet(largeur),
    { text: `Caissier : ${d.caissier || '—'}`, margin: [0, 1, 0, 0] },
    { text: 'Merci de votre visite', style: 'merci' },
    { ...dessinCodeBarre(d.numero, { largeur, hauteur: 34 }), margin: [0, 2, 0, 2] },
    { text: d.numero, alignment: 'center', fontSize: 7.5 },
  ];
  return {
    info: { title: `Ticket ${d.numero}` },
    pageSize: { width: d.largeurMm * POINTS_PAR_MM, height: 'auto' },
    pageMargins: [marge, marge, marge, marge],
    defaultStyle: { fontSize: d.largeurMm === 80 ? 8.5 : 7.5, lineHeight: 1.1 },
    styles: {
      organisation: { fontSize: 11, bold: true, alignment: 'center' },
      mentions: { fontSize: 7, alignment: 'center', margin: [0, 2, 0, 0] },
      merci: { alignment: 'center', bold: true, margin: [0, 6, 0, 4] },
    },
    content,
  };
}

/** "{numero}-ticket-{epoch ms}.pdf", the number made safe for a file name. */
export function nomFichierTicket(numero: string, maintenant = Date.now()): string {
  const sur = numero.replace(/[^\p{L}\p{N}_-]+/gu, '_').replace(/^_+|_+$/g, '') || 'ticket';
  return `${sur}-ticket-${maintenant}.pdf`;
}
