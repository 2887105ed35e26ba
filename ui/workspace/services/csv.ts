import { aujourdhuiTexte } from '../../../app/format';
import { construireCsv, nomFichierCsv, TYPE_CSV } from '../csv/ecriture';
import { decoderUtf8, ficheDeLigne, MESSAGE_CSV_ILLISIBLE, preparerImport } from '../csv/import';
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

export interface ResultatImport {
  message: string;
  /** Number of records saved (the list must be reloaded when any was). */
  importees: number;
  /** The import ran to its end (the list is reloaded and the shell notified). */
  termine: boolean;
}

const TRANCHE = 1000;
const pause = () => new Promise<void>((ok) => setTimeout(ok, 0));

/**
 * Imports a chosen file: the whole file is read and checked before the first record is saved,
 * in slices so that a large file does not freeze the page; then every record goes through the
 * save path, refused ones skipped, with the progress reported along the way.
 */
export async function importerCsv(
  module: ModuleEspace,
  octets: ArrayBuffer,
  acces: AccesDonnees,
  progression?: (faites: number, total: number) => void,
): Promise<ResultatImport> {
  const texte = decoderUtf8(octets);
  if (texte === null) return { message: MESSAGE_CSV_ILLISIBLE, importees: 0, termine: false };
  let importees = 0;
  try {
    const fichier = preparerImport(module, texte);
    if (!fichier.ok) return { message: fichier.message, importees: 0, termine: false };
    const fiches: Fiche[] = [];
    for (let i = 0; i < fichier.lignes.length; i++) {
      if (i > 0 && i % TRANCHE === 0) await pause();
      fiches.push(ficheDeLigne(module, fichier, fichier.lignes[i]));
    }
    for (let i = 0; i < fiches.length; i++) {
      if (progression && i > 0 && i % 200 === 0) progression(i, fiches.length);
      const r = await acces.enregistrer(module.table, fiches[i]);
      if (r.ok) importees++;
    }
  } catch {
    return { message: MESSAGE_CSV_ILLISIBLE, importees, termine: false };
  }
  // Imported records were made elsewhere: they move no stock, and the summary says so.
  const stock = module.lignes?.mouvement ? ' Le stock n’a pas été modifié par cet import.' : '';
  return { message: `${importees} ligne(s) importée(s) depuis le fichier CSV.${stock}`, importees, termine: true };
}
