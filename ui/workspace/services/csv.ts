import { aujourdhuiTexte } from '../../../app/format';
import { ceder } from '../../../app/plateforme/ceder';
import { construireCsv, nomFichierCsv, TYPE_CSV } from '../csv/ecriture';
import { ErreurEncodage, morceauxTexte, type EncodageCsv } from '../csv/encodage';
import {
  ficheImportee,
  ligneSansAnomalie,
  lireEntete,
  lireLigne,
  MESSAGE_CSV_ILLISIBLE,
  MESSAGE_CSV_VIDE,
  type Anomalie,
  type ChoixCodes,
  type EnteteImport,
  type LigneLue,
} from '../csv/import';
import { DecoupeurLignes, ErreurCsv } from '../csv/lecture';
import type { Fiche, ModuleEspace } from '../types';
import type { AccesDonnees } from './acces';

export interface ResultatFichier {
  ok: boolean;
  chemin?: string;
  message: string;
}

/** The host's file saving: name, type, Base64 content, open after. */
export type EnregistrerFichier = (nom: string, type: string, base64: string, ouvrirApres?: boolean) => Promise<ResultatFichier>;

/** Exports the shown records; the message for the message line. */
export async function exporterCsv(
  module: Pick<ModuleEspace, 'id' | 'champs'>,
  fiches: readonly Fiche[],
  enregistrer: EnregistrerFichier,
  enBase64: (texte: string) => string,
): Promise<string> {
  const contenu = construireCsv(module, fiches);
  const r = await enregistrer(nomFichierCsv(module.id, aujourdhuiTexte()), TYPE_CSV, enBase64(contenu), false);
  return r.ok ? `${fiches.length} ligne(s) CSV exportée(s). ${r.message}` : r.message;
}

/** Beyond these a file is refused before anything is read or written: an import must fit one transaction. */
export const OCTETS_MAX_CSV = 50 * 1024 * 1024;
export const LIGNES_MAX_CSV = 200_000;
export const MESSAGE_TROP_DE_LIGNES = `Fichier CSV trop long : plus de ${LIGNES_MAX_CSV.toLocaleString('fr-FR')} lignes. Découpez-le en plusieurs fichiers.`;
export function messageTropVolumineux(octets: number): string {
  const mo = (octets / (1024 * 1024)).toFixed(1).replace('.', ',');
  return `Fichier CSV trop volumineux (${mo} Mo) : 50 Mo au plus. Découpez-le en plusieurs fichiers.`;
}

/** The anomalies a summary lists; the others are counted. */
export const ANOMALIES_LISTEES = 200;

/** What the summary dialog shows before anything is written. */
export interface ResumeImport {
  encodage: EncodageCsv;
  /** Data lines of the file. */
  lignes: number;
  /** The first anomalies, in file order. */
  anomalies: Anomalie[];
  nbAnomalies: number;
  /** Lines with an anomaly other than a code that already exists. */
  lignesEnAnomalie: number;
  /** Lines carrying a code that already exists. */
  lignesCodeExistant: number;
  /** Of those, the lines with no other anomaly (kept by "sans anomalie" when they update). */
  lignesCodeSeul: number;
}

class ErreurImport extends Error {}

/**
 * Every data line of the file read and checked, one after the other, decoding and splitting the
 * bytes as they are reached: the file's text is never held whole. Throws `ErreurImport` for a
 * file refused as a whole, `ErreurEncodage` when UTF-8 turns out invalid.
 */
function* lignesDuFichier(
  module: Pick<ModuleEspace, 'champs'>,
  octets: Uint8Array,
  encodage: EncodageCsv,
  existantes: ReadonlyMap<string, Fiche>,
): Generator<LigneLue> {
  const decoupeur = new DecoupeurLignes();
  let entete: EnteteImport | null | undefined;
  let lues = 0;
  function* traiter(lignes: ReturnType<DecoupeurLignes['pousser']>): Generator<LigneLue> {
    for (const ligne of lignes) {
      if (entete === undefined) {
        entete = lireEntete(module, ligne.texte);
        if (!entete) throw new ErreurImport(MESSAGE_CSV_ILLISIBLE);
        continue;
      }
      if (++lues > LIGNES_MAX_CSV) throw new ErreurImport(MESSAGE_TROP_DE_LIGNES);
      yield lireLigne(module, entete as EnteteImport, ligne, existantes);
    }
  }
  try {
    for (const morceau of morceauxTexte(octets, encodage)) yield* traiter(decoupeur.pousser(morceau));
    yield* traiter(decoupeur.finir());
  } catch (e) {
    if (e instanceof ErreurCsv) throw new ErreurImport(MESSAGE_CSV_ILLISIBLE);
    throw e;
  }
  if (lues === 0) throw new ErreurImport(MESSAGE_CSV_VIDE);
}

/** Past this much work in one task the reading waits for the next, so the page stays responsive. */
const BUDGET_TACHE_MS = 40;

export type Examen = { ok: true; resume: ResumeImport } | { ok: false; message: string };

/**
 * Reads the whole file once, before anything is written: its encoding (UTF-8 when valid, else
 * Windows-1252), its number of lines and every anomaly. Only the summary is kept.
 */
export async function examinerCsv(
  module: Pick<ModuleEspace, 'champs'>,
  octets: Uint8Array,
  existantes: ReadonlyMap<string, Fiche>,
  progression?: (lues: number) => void,
): Promise<Examen> {
  if (octets.length > OCTETS_MAX_CSV) return { ok: false, message: messageTropVolumineux(octets.length) };
  for (const encodage of ['UTF-8', 'Windows-1252'] as const) {
    const resume: ResumeImport = { encodage, lignes: 0, anomalies: [], nbAnomalies: 0, lignesEnAnomalie: 0, lignesCodeExistant: 0, lignesCodeSeul: 0 };
    try {
      let debut = performance.now();
      for (const lue of lignesDuFichier(module, octets, encodage, existantes)) {
        resume.lignes++;
        if (lue.anomalies.length > 0) {
          resume.nbAnomalies += lue.anomalies.length;
          for (const a of lue.anomalies) if (resume.anomalies.length < ANOMALIES_LISTEES) resume.anomalies.push(a);
          const code = lue.anomalies.some((a) => a.genre === 'code');
          const autre = lue.anomalies.some((a) => a.genre !== 'code');
          if (code) resume.lignesCodeExistant++;
          if (autre) resume.lignesEnAnomalie++;
          else resume.lignesCodeSeul++;
        }
        if (performance.now() - debut > BUDGET_TACHE_MS) {
          progression?.(resume.lignes);
          await ceder();
          debut = performance.now();
        }
      }
      return { ok: true, resume };
    } catch (e) {
      if (e instanceof ErreurEncodage) continue;
      if (e instanceof ErreurImport) return { ok: false, message: e.message };
      throw e;
    }
  }
  return { ok: false, message: MESSAGE_CSV_ILLISIBLE };
}

/** What the user chose in the summary (or what a file without anomaly gets). */
export interface DecisionImport {
  /** "Importer tout" (true) or "Importer sans les lignes en anomalie" (false). */
  tout: boolean;
  choix: ChoixCodes;
}

export interface ResultatImport {
  message: string;
  /** Number of records saved (the list must be reloaded when any was). */
  importees: number;
  /** The import ran to its end (the list is reloaded and the shell notified). */
  termine: boolean;
}

/** Records per lot handed to the store (a lot larger or smaller changes nothing measurable: the engine sets the pace). */
const TAILLE_LOT = 250;

/** The records to save, in lots, read from the file as they are asked for. */
function* lotsAEcrire(
  module: Pick<ModuleEspace, 'champs'>,
  octets: Uint8Array,
  resume: ResumeImport,
  existantes: ReadonlyMap<string, Fiche>,
  decision: DecisionImport,
  ecartees: { n: number },
): Generator<Fiche[]> {
  let lot: Fiche[] = [];
  for (const lue of lignesDuFichier(module, octets, resume.encodage, existantes)) {
    if (!decision.tout && !ligneSansAnomalie(lue, decision.choix)) {
      ecartees.n++;
      continue;
    }
    lot.push(ficheImportee(module, lue, decision.choix));
    if (lot.length === TAILLE_LOT) {
      yield lot;
      lot = [];
    }
  }
  if (lot.length > 0) yield lot;
}

function messageFinal(module: ModuleEspace, resume: ResumeImport, creees: number, modifiees: number, ecartees: number, refusees: number): string {
  const parties = [`${creees + modifiees} ligne(s) importée(s) depuis le fichier CSV`];
  if (modifiees > 0) parties.push(`dont ${modifiees} fiche(s) existante(s) mise(s) à jour`);
  let message = `${parties.join(', ')}.`;
  if (ecartees > 0) message += ` ${ecartees} ligne(s) en anomalie écartée(s).`;
  if (refusees > 0) message += ` ${refusees} ligne(s) refusée(s).`;
  // Imported sales and purchases were made elsewhere: they move no stock, and the summary says so.
  if (module.lignes?.mouvement) message += ' Le stock n’a pas été modifié par cet import.';
  return `${message} Encodage lu : ${resume.encodage}.`;
}

/**
 * Writes the examined file as decided. Where the store can (the owner's own database), every line
 * goes into one transaction: all of them or, on any failure or if the page dies meanwhile, none.
 * A collaborator's page sends its lines one by one, each a change of its own.
 */
export async function ecrireCsv(
  module: ModuleEspace,
  octets: Uint8Array,
  resume: ResumeImport,
  existantes: ReadonlyMap<string, Fiche>,
  decision: DecisionImport,
  acces: AccesDonnees,
  progression?: (faites: number, total: number) => void,
): Promise<ResultatImport> {
  const ecartees = { n: 0 };
  const lots = lotsAEcrire(module, octets, resume, existantes, decision, ecartees);
  const total = decision.tout ? resume.lignes : resume.lignes - resume.lignesEnAnomalie - (decision.choix === 'creer' ? resume.lignesCodeSeul : 0);
  if (acces.enregistrerGroupe) {
    try {
      const bilan = await acces.enregistrerGroupe(module.table, lots, (faites) => progression?.(faites, total));
      const importees = bilan.creees + bilan.modifiees;
      return { message: messageFinal(module, resume, bilan.creees, bilan.modifiees, ecartees.n, 0), importees, termine: true };
    } catch (e) {
      const detail = e instanceof Error ? e.message : String(e);
      return { message: `Import CSV annulé, aucune ligne importée : ${detail}`, importees: 0, termine: false };
    }
  }
  let creees = 0;
  let modifiees = 0;
  let refusees = 0;
  let faites = 0;
  try {
    for (const lot of lots) {
      for (const fiche of lot) {
        const r = await acces.enregistrer(module.table, fiche);
        if (!r.ok) refusees++;
        else if (fiche.id === undefined) creees++;
        else modifiees++;
      }
      faites += lot.length;
      progression?.(faites, total);
    }
  } catch (e) {
    const detail = e instanceof Error ? e.message : String(e);
    return { message: `Import CSV interrompu après ${creees + modifiees} ligne(s) : ${detail}`, importees: creees + modifiees, termine: false };
  }
  return { message: messageFinal(module, resume, creees, modifiees, ecartees.n, refusees), importees: creees + modifiees, termine: true };
}
