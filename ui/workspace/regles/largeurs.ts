/**
 * Column widths of the lists, from their content and the room there is: amounts and numbers get
 * the width of their longest value, dates, statuses and short codes too while room allows, and the
 * longer texts (the designation, the client) share what is left in proportion to their length, so
 * that the main label gets the room. Pure: the texts to measure and the room are given.
 */
import { largeurEm } from '../../../app/format/libelles';

/** Texts at most this long are sized to their content when there is room. */
const TEXTE_COURT = 16;
/** A content-sized column never takes more than this many characters. */
const PLAFOND = 22;
/** A shared text column asks for at most this many characters before the others get more. */
const PLAFOND_TEXTE = 40;
/** A word at most this wide (in "0"s of the cells' font) is never broken in the wide table; a longer one may be. */
export const PLAFOND_MOT = PLAFOND_TEXTE;
/** Below this, a text column is too narrow to tell records apart. */
const MINIMUM_TEXTE = 6;
/** Amounts wrap their currency to a second line only while the shared texts have less than this. */
const CONFORT_TEXTE = 12;
/** A header letter (bold, smaller) against the cells' "0": what a header word needs at the least. */
const LETTRE_ENTETE = 0.9;
/** A header letter (13 px bold) against a letter of the cells (15 px): a little narrower. */
const LETTRE_GRASSE = 0.95;
/** Rows looked at: enough to see the longest values of a list without reading thousands. */
export const ECHANTILLON_LARGEURS = 400;

export interface ColonneMesuree {
  /** The header as shown; it may wrap between words, so only its longest word must fit. */
  entete: string;
  /** The texts of the column's cells as shown (amounts formatted), for a sample of rows. */
  valeurs: readonly string[];
  /** A status column draws its value in a badge, a few characters wider than its text. */
  badge?: boolean;
  /**
   * Money, number or date: never broken inside. Sized to its content while room allows; short of
   * room, an amount's currency goes to the second line, the number and its header's words staying whole.
   */
  chiffre?: boolean;
  /** The record's key (a code): even when shared, its longest value fits in the cell's two lines. */
  cle?: boolean;
}

export interface Place {
  /** Pixels for the data columns (the row minus its fixed columns); 0 when unknown. */
  disponible: number;
  /** Pixels of one character of the table's font. */
  caractere: number;
  /** Horizontal padding of a cell, in pixels. */
  marge: number;
  /** Every text is shared, short or not (the narrow phone table, where codes may wrap too). */
  partagerTextes?: boolean;
  /** Cells of two lines: an amount short of room may put its currency on the second one. */
  deviseALaLigne?: boolean;
  /**
   * Lines break between words only (the wide table): no column is narrower than its header's widest
   * word, nor a text column than the widest word of its cells, up to `PLAFOND_MOT`.
   */
  motsEntiers?: boolean;
}

const plusLongMot = (texte: string): number => Math.max(0, ...texte.split(/\s+/).map((m) => m.length));
/** The longest piece a line may not break inside: amounts group their digits with no-break spaces. */
const plusLongMorceau = (texte: string): number => Math.max(0, ...texte.split(/[ \t\n]+/).map((m) => m.length));
const ZERO = largeurEm('0');
/** Where a line may break: at a space, and after a hyphen followed by a letter ("auto-" / "entrepreneur"). */
const COUPURES = /[ \t\n]+|(?<=-)(?=\p{L})/u;
/**
 * The widest piece of these texts a line may not break inside, in "0"s, from the estimated widths of
 * its letters. A list repeats its words from row to row: each is measured once.
 */
function plusLargeMot(textes: readonly string[]): number {
  const vus = new Set<string>();
  let plus = 0;
  for (const texte of textes) {
    for (const mot of texte.split(COUPURES)) {
      if (vus.has(mot)) continue;
      vus.add(mot);
      plus = Math.max(plus, largeurEm(mot));
    }
  }
  return plus / ZERO;
}

/** A column's whole-word width, kept per measured column: the room changes far more often than the texts. */
const motsParColonne = new WeakMap<ColonneMesuree, number>();

/** The header's widest word, and for a text its cells' widest word (a badge's too), up to `PLAFOND_MOT`. */
function motsEntiers(c: ColonneMesuree): number {
  let mots = motsParColonne.get(c);
  if (mots === undefined) {
    const motEntete = Math.ceil(plusLargeMot([c.entete]) * LETTRE_GRASSE);
    const motValeurs = c.chiffre ? 0 : Math.ceil(plusLargeMot(c.valeurs)) + (c.badge ? 2 : 0);
    mots = Math.min(PLAFOND_MOT, Math.max(motEntete, motValeurs));
    motsParColonne.set(c, mots);
  }
  return mots;
}

interface Besoin {
  partagee: boolean;
  /** Characters wished for. */
  ideal: number;
  /** Characters it can shrink to. */
  minimum: number;
}

function besoin(c: ColonneMesuree, place: Place): Besoin {
  const b = besoinBrut(c, place);
  if (!place.motsEntiers) return b;
  const mots = motsEntiers(c);
  if (mots <= b.minimum) return b;
  return { ...b, minimum: mots, ideal: Math.max(b.ideal, mots) };
}

function besoinBrut(c: ColonneMesuree, { partagerTextes = false, deviseALaLigne = false }: Place): Besoin {
  const contenu = Math.max(0, ...c.valeurs.map((v) => v.length)) + (c.badge ? 2 : 0);
  // Headers are bold: a little wider than their letter count.
  const entete = Math.ceil(plusLongMot(c.entete) * 1.1);
  if (c.chiffre) {
    const ideal = Math.min(PLAFOND, Math.max(entete, contenu, 3));
    if (!deviseALaLigne) return { partagee: false, ideal, minimum: Math.min(PLAFOND, Math.max(contenu, 3)) };
    const morceau = Math.max(0, ...c.valeurs.map(plusLongMorceau));
    const motEntete = Math.ceil(plusLongMot(c.entete) * LETTRE_ENTETE);
    return { partagee: false, ideal, minimum: Math.min(ideal, Math.max(morceau, motEntete, 3)) };
  }
  // A character more than half: the line breaks where it can (after a hyphen), not in the middle.
  const minimumCle = Math.min(TEXTE_COURT, Math.max(MINIMUM_TEXTE, Math.ceil(contenu / 2) + 1));
  if (!partagerTextes && contenu <= TEXTE_COURT) {
    const minimum = c.cle ? Math.min(contenu, minimumCle) : Math.max(3, Math.min(contenu, MINIMUM_TEXTE));
    return { partagee: false, ideal: Math.max(entete, contenu, 3), minimum };
  }
  const minimum = c.cle ? minimumCle : MINIMUM_TEXTE;
  return { partagee: true, ideal: Math.min(PLAFOND_TEXTE, Math.max(contenu, entete, minimum)), minimum };
}

/** The narrowest the columns may be drawn, in pixels: each at its minimum. */
export function largeurMinimale(colonnes: readonly ColonneMesuree[], place: Place): number {
  return colonnes.reduce((t, c) => t + besoin(c, place).minimum * place.caractere + place.marge, 0);
}

/** A width in pixels per column. Their sum exceeds the room only when even the minimums do not fit. */
export function largeursColonnes(colonnes: readonly ColonneMesuree[], place: Place): number[] {
  const { disponible, caractere, marge } = place;
  const besoins = colonnes.map((c) => besoin(c, place));
  const px = (caracteres: number) => caracteres * caractere + marge;
  const largeurs = besoins.map((b) => px(b.ideal));
  if (disponible <= 0) return largeurs;

  const partagees = besoins.flatMap((b, i) => (b.partagee ? [i] : []));
  const fixes = besoins.flatMap((b, i) => (b.partagee ? [] : [i]));
  const somme = (indices: number[], f: (i: number) => number) => indices.reduce((t, i) => t + f(i), 0);
  const minimumPartage = somme(partagees, (i) => px(besoins[i].minimum));
  let reste = disponible - somme(fixes, (i) => largeurs[i]);

  // Short texts give back room first (down to their minimum) when the shared texts lack it; then
  // amounts, down to their number, until the shared texts have a readable width.
  const confortPartage = somme(partagees, (i) => px(Math.max(besoins[i].minimum, Math.min(besoins[i].ideal, CONFORT_TEXTE))));
  const rendre = (chiffres: boolean, cible: number) => {
    for (const i of fixes) {
      if ((colonnes[i].chiffre === true) !== chiffres || reste >= cible) continue;
      const rendu = Math.max(0, Math.min(largeurs[i] - px(besoins[i].minimum), cible - reste));
      largeurs[i] -= rendu;
      reste += rendu;
    }
  };
  rendre(false, minimumPartage);
  rendre(true, confortPartage);
  if (partagees.length === 0) return largeurs;
  if (reste <= minimumPartage) {
    for (const i of partagees) largeurs[i] = px(besoins[i].minimum);
    return largeurs;
  }
  // The shared room goes in proportion to what each text asks for, none below its minimum.
  const demande = somme(partagees, (i) => besoins[i].ideal);
  let aRepartir = reste;
  let restantes = [...partagees];
  for (;;) {
    const demandeRestante = somme(restantes, (i) => besoins[i].ideal);
    const tropEtroites = restantes.filter((i) => (aRepartir * besoins[i].ideal) / demandeRestante < px(besoins[i].minimum));
    if (tropEtroites.length === 0) break;
    for (const i of tropEtroites) {
      largeurs[i] = px(besoins[i].minimum);
      aRepartir -= largeurs[i];
    }
    restantes = restantes.filter((i) => !tropEtroites.includes(i));
  }
  const demandeFinale = restantes.length > 0 ? somme(restantes, (i) => besoins[i].ideal) : demande;
  for (const i of restantes) largeurs[i] = (aRepartir * besoins[i].ideal) / demandeFinale;
  return largeurs.map((l) => Math.floor(l));
}
