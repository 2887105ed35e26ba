import { MODULES } from '../app/definitions';
import { enregistrerContenu } from '../app/hote/hote';
import { identifiantInstallation, importerPaquet, lireTable, lireTombstones, type BilanImport } from '../app/store';
import type { ConflitSync } from './conflits';
import { REGLES_PAQUET } from './fusion';
import { MESSAGES_ECHANGE } from './messages';
import { ceder } from '../app/plateforme/ceder';
import { blobParTranches, jsonParTranches } from './tranches';
import { construirePaquet, lirePaquet, nomFichierPaquet } from './paquet';

/** Builds the package from the store and saves it; the message for the team screen. */
export async function exporterPaquet(): Promise<string> {
  const maintenant = new Date();
  const tables: Record<string, Awaited<ReturnType<typeof lireTable>>> = {};
  for (const m of MODULES) tables[m.table] = await lireTable(m.table);
  const tombstones = await lireTombstones();
  const paquet = construirePaquet(tables, tombstones, await identifiantInstallation(), maintenant);
  // The file's text in parts (the same text as `textePaquet`), made without one long task.
  const contenu = await blobParTranches(await jsonParTranches(paquet), 'application/json');
  const resultat = await enregistrerContenu(nomFichierPaquet(maintenant.getTime()), 'application/json', contenu, false);
  return resultat.ok ? MESSAGES_ECHANGE.paquetExporte(paquet.tombstones.length, resultat.message) : resultat.message;
}

export type IssueImport = { ok: true; message: string; bilan: BilanImport<ConflitSync> } | { ok: false; message: string };

/** Checks the whole file, then imports it in one transaction; conflicts are the caller's to queue. */
export async function importerTextePaquet(texte: string, utilisateur: string): Promise<IssueImport> {
  // The parse of megabytes of text is a task of its own, apart from the caller's.
  await ceder();
  const lu = lirePaquet(texte);
  if (!lu.ok) return lu;
  const bilan = await importerPaquet(lu.valeur, utilisateur, REGLES_PAQUET);
  return {
    ok: true,
    message: MESSAGES_ECHANGE.synchronisation(bilan.ajoutes, bilan.remplaces, bilan.supprimes, bilan.conflits.length),
    bilan,
  };
}
