/**
 * Module documents as the workspace asks for them: the list (whole or selection), the record
 * sheet and the blank entry form, turned into document requests; and their file names.
 */
import type { DefinitionChamp, DefinitionModule, Fiche } from '../app/definitions';
import { enNombre, estArgentAffichage, formaterMontant, texteValeur } from '../app/format';
import { documentSelonStatut } from './documentSelonStatut';
import { geometrie, orientationOuPortrait } from './geometrie';
import { LIGNE_ENTETE, resoudreCellule, type DispositionResolue, type DispositionTable } from './preferences/disposition';
import type { Orientation } from './preferences/orientations';
import type { RequeteDocument, StructureDocument } from './requete';

type ModuleDocument = Pick<DefinitionModule, 'id' | 'nom' | 'objetCentral' | 'champs' | 'colonnes' | 'documentsSelonStatut'>;

function champ(module: Pick<DefinitionModule, 'champs'>, cle: string): DefinitionChamp | undefined {
  return module.champs.find((c) => c.cle === cle);
}

/** The list columns, then in landscape the other fields (no long texts) up to the orientation's maximum. */
export function colonnesDocument(module: Pick<DefinitionModule, 'champs' | 'colonnes'>, orientation: Orientation): string[] {
  const max = geometrie(orientation).maxColonnes;
  const colonnes = [...module.colonnes];
  if (orientationOuPortrait(orientation) === 'landscape') {
    for (const c of module.champs) {
      if (colonnes.length >= max) break;
      if (c.type !== 'textarea' && !colonnes.includes(c.cle)) colonnes.push(c.cle);
    }
  }
  return colonnes.slice(0, max);
}

/**
 * A column's cell texts. Amounts repeat along a long list: each distinct one is formatted once and
 * its text shared by the rows, so the request builds faster and holds fewer strings.
 */
function texteColonne(c: DefinitionChamp | undefined, devise: string): (valeur: unknown) => string {
  if (!c || !estArgentAffichage(c)) return texteValeur;
  const faits = new Map<unknown, string>();
  return (valeur) => {
    let t = faits.get(valeur);
    if (t === undefined) faits.set(valeur, (t = formaterMontant(valeur, devise)));
    return t;
  };
}

/**
 * Layouts of every body cell. A row without cell entries of its own shares one array (its
 * columns' layouts): a list of 10 000 records then builds, and crosses to the PDF worker, quickly.
 */
function dispositionsCorps(
  disposition: DispositionTable,
  fiches: readonly Fiche[],
  cles: readonly string[],
  champs: readonly (DefinitionChamp | undefined)[],
): DispositionResolue[][] {
  const lignesPropres = new Set(Object.keys(disposition.cellules).map((c) => c.slice(0, c.lastIndexOf('::'))));
  const resoudreLigne = (ligne: string) => cles.map((k, i) => resoudreCellule(disposition, ligne, k, champs[i]?.type));
  const commune = resoudreLigne('');
  return fiches.map((f) => (lignesPropres.has(String(f.id)) ? resoudreLigne(String(f.id)) : commune));
}

export interface ContexteDocument {
  structure: StructureDocument;
  devise: string;
  /** Today's date as JJ/MM/AAAA. */
  date: string;
}

export function requeteListe(
  module: ModuleDocument,
  fiches: readonly Fiche[],
  disposition: DispositionTable,
  orientation: Orientation,
  contexte: ContexteDocument,
  selection = false,
): RequeteDocument {
  const cles = colonnesDocument(module, orientation);
  const champs = cles.map((k) => champ(module, k));
  const alignementsEntetes = cles.map((k, i) => resoudreCellule(disposition, LIGNE_ENTETE, k, champs[i]?.type));
  const argent = champs.map((c) => c !== undefined && estArgentAffichage(c));
  const textes = champs.map((c) => texteColonne(c, contexte.devise));
  let ligneTotaux: string[] | undefined;
  if (argent.some(Boolean) && fiches.length > 1) {
    ligneTotaux = cles.map((k, i) => {
      if (i === 0) return `TOTAL (${fiches.length})`;
      if (!argent[i]) return '';
      return formaterMontant(fiches.reduce((s, f) => s + enNombre(f[k]), 0), contexte.devise);
    });
  }
  let reference: string | undefined;
  if (fiches.length === 1) {
    const v = texteValeur(fiches[0][cles[0]]);
    reference = v !== '' ? v : String(fiches[0].id ?? '').slice(0, 8);
  }
  return {
    titre: selection ? `${module.nom} — Sélection` : `État — ${module.nom}`,
    ...(reference !== undefined ? { reference } : {}),
    dateDocument: contexte.date,
    structure: contexte.structure,
    entetes: cles.map((k, i) => champs[i]?.libelle ?? k),
    lignes: fiches.map((f) => cles.map((k, i) => textes[i](f[k]))),
    ...(ligneTotaux ? { ligneTotaux } : {}),
    alignements: alignementsEntetes.map((c) => c.h),
    alignementsEntetes,
    alignementsCellules: dispositionsCorps(disposition, fiches, cles, champs),
    densiteTableau: disposition.densiteGlobale,
    signable: true,
    orientation,
  };
}

/** The sheet a customer is handed: the document the record's status makes it (invoice, quote…). */
export function requeteFiche(module: ModuleDocument, fiche: Fiche, orientation: Orientation, contexte: ContexteDocument): RequeteDocument {
  const document = documentSelonStatut(module, fiche, contexte.date);
  const paires = module.champs.filter((c) => !document.champsOmis.includes(c.cle)).map((c) => {
    const brut = estArgentAffichage(c) ? formaterMontant(fiche[c.cle], contexte.devise) : texteValeur(fiche[c.cle]).trim();
    return [c.libelle, brut === '' ? '—' : brut];
  });
  const paysage = orientationOuPortrait(orientation) === 'landscape';
  let lignes: string[][];
  if (paysage) {
    const moitie = Math.ceil(paires.length / 2);
    lignes = paires.slice(0, moitie).map((gauche, i) => [...gauche, ...(paires[moitie + i] ?? ['', ''])]);
  } else lignes = paires;
  const premiere = module.colonnes[0];
  const v = premiere ? texteValeur(fiche[premiere]) : '';
  return {
    titre: document.titre,
    reference: v !== '' ? v : String(fiche.id ?? '').slice(0, 8),
    dateDocument: contexte.date,
    structure: contexte.structure,
    entetes: paysage ? ['Rubrique', 'Information', 'Rubrique', 'Information'] : ['Rubrique', 'Information enregistrée'],
    lignes,
    alignements: (paysage ? ['left', 'left', 'left', 'left'] : ['left', 'left']) as RequeteDocument['alignements'],
    largeursColonnes: paysage ? ['19%', '31%', '19%', '31%'] : ['34%', '66%'],
    densiteTableau: 'normal',
    signable: true,
    orientation,
    ...(document.validite ? { mentionsEntete: [document.validite] } : {}),
    copieClient: true,
  };
}

export function requeteVierge(module: ModuleDocument, orientation: Orientation, contexte: Omit<ContexteDocument, 'devise'>): RequeteDocument {
  const champs = module.champs.filter((c) => c.type !== 'calcule').slice(0, geometrie(orientation).maxChampsVierge);
  const n = orientationOuPortrait(orientation) === 'landscape' ? 10 : 12;
  return {
    titre: `Fiche de saisie vierge — ${module.nom}`,
    dateDocument: contexte.date,
    structure: contexte.structure,
    entetes: ['Repère', ...champs.map((c) => c.libelle), 'Reporté', 'Réf. app'],
    lignes: Array.from({ length: n }, (_, i) => [String(i + 1), ...champs.map(() => ''), '[ ]', '']),
    densiteTableau: 'normal',
    signable: false,
    orientation,
  };
}

/** "{module id}-{orientation}-{epoch ms}.pdf". */
export function nomFichierDocument(moduleId: string, orientation: Orientation, maintenant = Date.now()): string {
  return `${moduleId}-${orientation}-${maintenant}.pdf`;
}

/** "{module id}-{orientation}.pdf", for a document shared from the preview. */
export function nomFichierPartage(moduleId: string, orientation: Orientation): string {
  return `${moduleId}-${orientation}.pdf`;
}

export function nomFichierVierge(moduleId: string, orientation: Orientation): string {
  return `fiche-vierge-${moduleId}-${orientation}.pdf`;
}

/** ".pdf" appended unless the name already ends so. */
export function avecExtensionPdf(nom: string): string {
  return /\.pdf$/i.test(nom) ? nom : `${nom}.pdf`;
}
