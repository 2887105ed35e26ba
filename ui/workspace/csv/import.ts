import { CLES_ENVELOPPE } from '../../../app/store';
import { lireNombreSaisi, motifRefus } from '../../../app/format';
import { completerJourMois, masquerDate, validerDate } from '../../../app/format';
import type { ChampModule, Fiche, ModuleEspace } from '../types';
import { parserLigneCsv, retirerProtectionFormule, separateurDe, type LigneNumerotee } from './lecture';

export const MESSAGE_CSV_VIDE = 'Le fichier CSV ne contient aucune donnée à importer.';
export const MESSAGE_CSV_ILLISIBLE = 'Impossible de lire ce fichier CSV. Vérifiez les colonnes et les guillemets.';

const NUMERIQUES = new Set(['entier', 'decimal', 'montant']);

/** Column index → field, for every header cell that names a field by key or by full label (any case). */
export function associerEntetes(
  entetes: readonly string[],
  champs: readonly ChampModule[],
): Map<number, ChampModule> {
  const associes = new Map<number, ChampModule>();
  entetes.forEach((entete, i) => {
    const e = entete.toLowerCase();
    const champ = champs.find((c) => c.cle.toLowerCase() === e || c.libelle.toLowerCase() === e);
    if (champ) associes.set(i, champ);
  });
  return associes;
}

/** Computed fields recomputed, empty fields with an automatic value filled, in definition order. */
export function completerFiche(champs: readonly ChampModule[], fiche: Fiche): Fiche {
  for (const champ of champs) {
    if (champ.type === 'calcule' && champ.calcule) fiche[champ.cle] = champ.calcule(fiche);
    else if (champ.auto) {
      const v = fiche[champ.cle];
      if (v === undefined || v === null || v === '') fiche[champ.cle] = champ.auto();
    }
  }
  return fiche;
}

/**
 * The field that names a record for the people who keep it (its code: "Code article", "N° facture"):
 * the first text field the program numbers itself.
 */
export function champCode(module: Pick<ModuleEspace, 'champs'>): ChampModule | undefined {
  return module.champs.find((c) => c.type === 'texte' && c.auto !== undefined);
}

export interface EnteteImport {
  separateur: string;
  colonnes: Map<number, ChampModule>;
}

/** The header line read; null when it names none of the module's fields (importing would only create empty records). */
export function lireEntete(module: Pick<ModuleEspace, 'champs'>, ligne: string): EnteteImport | null {
  const separateur = separateurDe(ligne);
  const colonnes = associerEntetes(parserLigneCsv(ligne, separateur), module.champs);
  return colonnes.size === 0 ? null : { separateur, colonnes };
}

export type GenreAnomalie = 'nombre' | 'option' | 'date' | 'code';

/** What the import would store otherwise than the user may expect, with its line and column. */
export interface Anomalie {
  ligne: number;
  genre: GenreAnomalie;
  /** "ligne 4 — « Prix achat » : « cinq mille » n'est pas un montant, importé comme 0" */
  texte: string;
}

export interface LigneLue {
  numero: number;
  /** The cells read, field by field (a column absent from the line stays absent). */
  valeurs: Fiche;
  /** Fields whose cell was empty. */
  vides: string[];
  anomalies: Anomalie[];
  /** The stored record whose code this line carries. */
  existante?: Fiche;
}

const DATE_A_COMPLETER = /^\s*\d{1,2}\s*[/.-]\s*\d{1,2}\s*[/.-]\s*\d{4}\s*$/;
const francais = (n: number) => String(n).replace('.', ',');

/** A number cell by the forms' own reading; what it cannot hold is kept as the import always kept it. */
function lireNombreCellule(champ: ChampModule, cellule: string): { valeur: number; motif?: string } {
  const r = lireNombreSaisi(cellule, champ.type === 'decimal');
  if (r.ok) return { valeur: r.valeur === '' ? 0 : r.valeur };
  const montant = champ.type === 'montant';
  if (r.refus === 'decimales' && r.lu !== undefined) return { valeur: r.lu, motif: `${motifRefus(r.refus, cellule, montant)}, importé comme ${francais(r.lu)}` };
  return { valeur: 0, motif: `${motifRefus(r.refus, cellule, montant)}, importé comme 0` };
}

/**
 * One data line read by the import's rules (numbers: white space removed, first comma a decimal
 * point, 0 when the cell spells none; other cells as written), a one-digit day or month of a date
 * completed, and every value it would store otherwise than written, or out of its field's choices,
 * reported as an anomaly of its line and column.
 */
export function lireLigne(
  module: Pick<ModuleEspace, 'champs'>,
  entete: EnteteImport,
  ligne: LigneNumerotee,
  existantes: ReadonlyMap<string, Fiche>,
): LigneLue {
  const cellules = parserLigneCsv(ligne.texte, entete.separateur);
  const lue: LigneLue = { numero: ligne.numero, valeurs: {}, vides: [], anomalies: [] };
  const signaler = (genre: GenreAnomalie, champ: ChampModule, motif: string) =>
    lue.anomalies.push({ ligne: ligne.numero, genre, texte: `ligne ${ligne.numero} — « ${champ.libelle} » : ${motif}` });
  const code = champCode(module);
  for (const [i, champ] of entete.colonnes) {
    if (i >= cellules.length) continue;
    const cellule = retirerProtectionFormule(cellules[i]);
    if (cellule === '') lue.vides.push(champ.cle);
    if (NUMERIQUES.has(champ.type)) {
      const n = lireNombreCellule(champ, cellule);
      lue.valeurs[champ.cle] = n.valeur;
      if (n.motif) signaler('nombre', champ, n.motif);
      continue;
    }
    let valeur = cellule;
    if (cellule !== '' && champ.type === 'date') {
      if (DATE_A_COMPLETER.test(cellule) && validerDate(masquerDate(completerJourMois(cellule).texte)).valide) {
        valeur = masquerDate(completerJourMois(cellule).texte);
      } else {
        signaler('date', champ, `« ${cellule} » n'est pas une date JJ/MM/AAAA, importé tel quel`);
      }
    } else if (cellule !== '' && (champ.type === 'select' || champ.type === 'statut') && !(champ.options ?? []).includes(cellule)) {
      signaler('option', champ, `« ${cellule} » n'est pas une option de la liste, importé tel quel`);
    } else if (cellule !== '' && champ === code && existantes.has(cellule)) {
      lue.existante = existantes.get(cellule);
      signaler('code', champ, `« ${cellule} » existe déjà`);
    }
    lue.valeurs[champ.cle] = valeur;
  }
  return lue;
}

/** "Créer de nouvelles fiches" (every line a new record) or "Mettre à jour les fiches existantes". */
export type ChoixCodes = 'creer' | 'mettre_a_jour';

/**
 * The record a line saves: a new one (computed fields computed, empty ones with an automatic value
 * filled), or, when it updates the record that carries its code, that record with the line's
 * non-empty cells over it, as a new version of the same record.
 */
export function ficheImportee(module: Pick<ModuleEspace, 'champs'>, lue: LigneLue, choix: ChoixCodes): Fiche {
  if (choix !== 'mettre_a_jour' || !lue.existante) return completerFiche(module.champs, { est_exemple: false, ...lue.valeurs });
  const fiche: Fiche = {};
  for (const [cle, v] of Object.entries(lue.existante)) if (!CLES_ENVELOPPE.includes(cle as never)) fiche[cle] = v;
  for (const [cle, v] of Object.entries(lue.valeurs)) if (!lue.vides.includes(cle)) fiche[cle] = v;
  return completerFiche(module.champs, { ...fiche, id: lue.existante.id, est_exemple: false });
}

/**
 * Whether a line is imported by "Importer sans les lignes en anomalie": a line whose only anomaly
 * is a code that already exists is kept when it updates that record.
 */
export function ligneSansAnomalie(lue: LigneLue, choix: ChoixCodes): boolean {
  return lue.anomalies.every((a) => a.genre === 'code' && choix === 'mettre_a_jour');
}

/** Code → the most recently modified record carrying it. */
export function indexerCodes(module: Pick<ModuleEspace, 'champs'>, fiches: readonly Fiche[]): Map<string, Fiche> {
  const code = champCode(module);
  const index = new Map<string, Fiche>();
  if (!code) return index;
  for (const f of fiches) {
    const v = f[code.cle];
    if (v === undefined || v === null || String(v).trim() === '') continue;
    const cle = String(v).trim();
    const connue = index.get(cle);
    if (!connue || String(f.modifie_le ?? '') > String(connue.modifie_le ?? '')) index.set(cle, f);
  }
  return index;
}
