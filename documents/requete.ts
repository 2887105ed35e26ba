/** The document request: what the workspace hands to the PDF builder, the printable page and the preview. */
import type { ProfilOrganisation } from '../app/accounts';
import type { DispositionCellule, Densite } from './preferences/disposition';
import type { Orientation } from './preferences/orientations';

/** The organisation profile fields documents read; any of them may be missing or of the wrong type. */
export interface StructureDocument {
  nomOrganisme?: unknown;
  niveaux?: unknown;
  mentionsDroite?: unknown;
  afficherLogo?: unknown;
  logoDataUrl?: unknown;
  apposerSignature?: unknown;
  signatureDataUrl?: unknown;
  apposerCachet?: unknown;
  cachetDataUrl?: unknown;
  villeSignature?: unknown;
  signataireTitre?: unknown;
  signataireNom?: unknown;
  signataireFonction?: unknown;
}

/** A line of text printed before or after the table (a client block, the amount in words). */
export interface BlocTexte {
  texte: string;
  gras?: boolean;
  alignement?: 'left' | 'right';
}

export interface RequeteDocument {
  titre: string;
  reference?: string;
  dateDocument: string;
  structure: StructureDocument;
  entetes: string[];
  lignes: string[][];
  ligneTotaux?: string[];
  alignements?: DispositionCellule['h'][];
  alignementsEntetes?: DispositionCellule[];
  alignementsCellules?: DispositionCellule[][];
  densiteTableau?: Densite;
  largeursColonnes?: string[];
  signable: boolean;
  orientation: Orientation;
  /** Lines above the table (a document's client or supplier block). */
  blocsAvant?: BlocTexte[];
  /** Lines below the table (paid, remainder, payment mode, the amount in words). */
  blocsApres?: BlocTexte[];
  /** Further lines of the header's right column, after the date ("Valable jusqu'au …"). */
  mentionsEntete?: string[];
  /** A copy handed to the customer: an imported signature stands without a caption. */
  copieClient?: boolean;
}

/** The profile as documents use it: wrong types read as empty, never a crash. */
export type StructureLue = Pick<
  ProfilOrganisation,
  | 'nomOrganisme'
  | 'niveaux'
  | 'mentionsDroite'
  | 'villeSignature'
  | 'signataireTitre'
  | 'signataireNom'
  | 'signataireFonction'
  | 'afficherLogo'
  | 'apposerSignature'
  | 'apposerCachet'
> &
  Required<Pick<ProfilOrganisation, 'logoDataUrl' | 'signatureDataUrl' | 'cachetDataUrl'>>;

function texte(v: unknown): string {
  return typeof v === 'string' ? v : typeof v === 'number' && Number.isFinite(v) ? String(v) : '';
}

export function lireStructure(s: StructureDocument | null | undefined): StructureLue {
  const p = s && typeof s === 'object' ? s : {};
  return {
    nomOrganisme: texte(p.nomOrganisme),
    niveaux: Array.isArray(p.niveaux) ? p.niveaux.map(texte) : [],
    mentionsDroite: texte(p.mentionsDroite),
    villeSignature: texte(p.villeSignature),
    signataireTitre: texte(p.signataireTitre),
    signataireNom: texte(p.signataireNom),
    signataireFonction: texte(p.signataireFonction),
    afficherLogo: p.afficherLogo === true,
    apposerSignature: p.apposerSignature === true,
    apposerCachet: p.apposerCachet === true,
    logoDataUrl: texte(p.logoDataUrl),
    signatureDataUrl: texte(p.signatureDataUrl),
    cachetDataUrl: texte(p.cachetDataUrl),
  };
}

/** Lines of a free text, empty ones dropped. */
export function lignesNonVides(...textes: string[]): string[] {
  return textes.flatMap((t) => t.split(/\r?\n/)).filter((l) => l.trim() !== '');
}

/** The right column of the header: the profile's mentions, the reference, the date, then the document's own lines. */
export function lignesMeta(requete: Pick<RequeteDocument, 'reference' | 'dateDocument' | 'mentionsEntete'>, mentionsDroite: string): string[] {
  return lignesNonVides(mentionsDroite, requete.reference ? `Réf. : ${requete.reference}` : '', `Date : ${requete.dateDocument}`, ...(requete.mentionsEntete ?? []));
}
