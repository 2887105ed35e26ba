import { ceder } from '../app/hote/hote';

/** Characters of record lists parsed by the engine in one call. */
const CARACTERES_PAR_GROUPE = 256 * 1024;
/** Characters scanned between two looks at the clock. */
const BLOC_CARACTERES = 65_536;
const BUDGET_TRANCHE_MS = 25;
/** Lists are cut when they are the value of a key of the top object or of an object just below it. */
const PROFONDEUR_MAX_LISTE = 2;

const GUILLEMET = 0x22;
const BARRE = 0x5c;
const ACCOLADE_OUVRANTE = 0x7b;
const ACCOLADE_FERMANTE = 0x7d;
const CROCHET_OUVRANT = 0x5b;
const CROCHET_FERMANT = 0x5d;
const VIRGULE = 0x2c;
const DEUX_POINTS = 0x3a;

/** One list cut out of the text: where its elements lie and where its value goes. */
interface Liste {
  chemin: string[];
  /** Just after `[`. */
  debut: number;
  /** At `]`. */
  fin: number;
  /** Positions of the commas that end each group but the last. */
  coupures: number[];
}

interface Niveau {
  objet: boolean;
  attendCle: boolean;
  cle?: string;
  cles?: Set<string>;
  liste?: Liste;
}

function estBlanc(c: number): boolean {
  return c === 0x20 || c === 0x0a || c === 0x0d || c === 0x09;
}

/** Index of the quote closing the string opened at `ouverture`, or -1. */
function finChaine(texte: string, ouverture: number): number {
  let j = texte.indexOf('"', ouverture + 1);
  while (j >= 0) {
    let barres = 0;
    for (let k = j - 1; texte.charCodeAt(k) === BARRE; k--) barres++;
    if (barres % 2 === 0) return j;
    j = texte.indexOf('"', j + 1);
  }
  return -1;
}

/**
 * Finds the lists of the top object and of the objects just below it, with their group cuts.
 * Null when the text has a shape this reading does not take (a key twice in one of those objects,
 * an unclosed string or bracket): the caller then parses it whole.
 */
async function reperer(texte: string): Promise<Liste[] | null> {
  const listes: Liste[] = [];
  const pile: Niveau[] = [];
  let debutTranche = performance.now();
  let prochainCoup = BLOC_CARACTERES;
  for (let i = 0; i < texte.length; i++) {
    if (i >= prochainCoup) {
      prochainCoup = i + BLOC_CARACTERES;
      if (performance.now() - debutTranche > BUDGET_TRANCHE_MS) {
        await ceder();
        debutTranche = performance.now();
      }
    }
    const c = texte.charCodeAt(i);
    if (estBlanc(c)) continue;
    const haut = pile[pile.length - 1];
    if (c === GUILLEMET) {
      const fin = finChaine(texte, i);
      if (fin < 0) return null;
      if (haut?.objet && haut.attendCle) {
        haut.attendCle = false;
        if (haut.cles) {
          let cle: unknown;
          try {
            cle = JSON.parse(texte.slice(i, fin + 1));
          } catch {
            return null;
          }
          if (typeof cle !== 'string' || haut.cles.has(cle)) return null;
          haut.cles.add(cle);
          haut.cle = cle;
        }
      }
      i = fin;
    } else if (c === ACCOLADE_OUVRANTE || c === CROCHET_OUVRANT) {
      const objet = c === ACCOLADE_OUVRANTE;
      // Keys are followed only along a line of objects from the top.
      const suivi = pile.every((n) => n.objet) && pile.length <= PROFONDEUR_MAX_LISTE;
      const niveau: Niveau = { objet, attendCle: objet };
      if (objet && suivi && pile.length < PROFONDEUR_MAX_LISTE) niveau.cles = new Set();
      if (!objet && suivi && pile.length > 0 && haut?.cle !== undefined) {
        niveau.liste = { chemin: pile.map((n) => n.cle!), debut: i + 1, fin: -1, coupures: [] };
      }
      pile.push(niveau);
    } else if (c === ACCOLADE_FERMANTE || c === CROCHET_FERMANT) {
      const niveau = pile.pop();
      if (!niveau || niveau.objet !== (c === ACCOLADE_FERMANTE)) return null;
      if (niveau.liste) {
        niveau.liste.fin = i;
        listes.push(niveau.liste);
      }
    } else if (c === VIRGULE) {
      if (haut?.objet) haut.attendCle = true;
      const liste = haut?.liste;
      if (liste && i - (liste.coupures.at(-1) ?? liste.debut) > CARACTERES_PAR_GROUPE) liste.coupures.push(i);
    } else if (c === DEUX_POINTS) {
      continue;
    }
  }
  return pile.length === 0 ? listes : null;
}

const jsonOuRien = (texte: string): unknown => {
  try {
    return JSON.parse(texte);
  } catch {
    return undefined;
  }
};

/**
 * JSON.parse of a large text made of record lists (a backup's plaintext, a sync package) without
 * one long task: the lists under the top object and the objects just below it are parsed a few
 * hundred kilobytes at a time with pauses, the rest (the text with those lists emptied) in one
 * call. The pieces put back end to end are the text itself, so when every piece parses the text is
 * JSON and the result is JSON.parse's. Any other shape is parsed whole. Undefined when the text is
 * not JSON.
 */
export async function analyserJsonParTranches(texte: string): Promise<unknown> {
  const listes = await reperer(texte);
  if (!listes || listes.length === 0) return jsonOuRien(texte);
  listes.sort((a, b) => a.debut - b.debut);
  const morceaux: string[] = [];
  let position = 0;
  for (const l of listes) {
    morceaux.push(texte.slice(position, l.debut));
    position = l.fin;
  }
  morceaux.push(texte.slice(position));
  const squelette = jsonOuRien(morceaux.join(''));
  if (typeof squelette !== 'object' || squelette === null) return jsonOuRien(texte);
  let debutTranche = performance.now();
  for (const l of listes) {
    const valeurs: unknown[] = [];
    const bornes = [l.debut - 1, ...l.coupures, l.fin];
    for (let g = 0; g + 1 < bornes.length; g++) {
      const groupe = texte.slice(bornes[g]! + 1, bornes[g + 1]);
      // An empty list parses as one; an empty group between commas is not JSON.
      if (bornes.length > 2 && groupe.trim() === '') return jsonOuRien(texte);
      const partie = jsonOuRien(`[${groupe}]`);
      if (!Array.isArray(partie)) return jsonOuRien(texte);
      for (const v of partie) valeurs.push(v);
      if (performance.now() - debutTranche > BUDGET_TRANCHE_MS) {
        await ceder();
        debutTranche = performance.now();
      }
    }
    let parent = squelette as Record<string, unknown>;
    for (const cle of l.chemin.slice(0, -1)) parent = parent[cle] as Record<string, unknown>;
    parent[l.chemin.at(-1)!] = valeurs;
  }
  return squelette;
}
