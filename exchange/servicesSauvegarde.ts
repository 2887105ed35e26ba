import { APPLICATION, MODULES } from '../app/definitions';
import { enregistrerContenu } from '../app/hote/hote';
import { ErreurStockage, lireTable, restaurerTables, type ResultatRestauration } from '../app/store';
import { chiffrerClair, dechiffrerSauvegarde, nomFichierSauvegarde, phraseAssezLongue } from './chiffrement';
import { blobParTranches, jsonParTranches, octetsSauvegardeParTranches } from './tranches';
import { MESSAGES_ECHANGE } from './messages';
import { lireFichierSauvegardeParTranches, verifierContenuSauvegarde } from './verifications';

/** What the dialog does next: close with a message for the settings screen, or stay open with an error. */
export type IssueSauvegarde<T = undefined> =
  | { fermer: true; message: string; resultat?: T }
  | { fermer: false; message: string };

/** The plaintext: identity, time, profile, then the module tables whole, in definition order. */
export async function contenuSauvegarde(structure: unknown, maintenant = new Date()): Promise<Record<string, unknown>> {
  const contenu: Record<string, unknown> = {
    application: APPLICATION.identifiantPaquet,
    exporte_le: maintenant.toISOString(),
    structure,
  };
  for (const m of MODULES) contenu[m.table] = await lireTable(m.table);
  return contenu;
}

/** Our own errors are French and shown as they are; an engine's (English) error is not. */
function texteErreur(erreur: unknown): string {
  return erreur instanceof ErreurStockage && erreur.message ? erreur.message : MESSAGES_ECHANGE.echecSauvegarde;
}

export async function exporterSauvegarde(phrase: string, structure: unknown): Promise<IssueSauvegarde> {
  if (!phraseAssezLongue(phrase)) return { fermer: false, message: MESSAGES_ECHANGE.phraseTropCourte };
  let octets: Uint8Array;
  const maintenant = new Date();
  try {
    // The compact plaintext made in parts and encoded by Blobs, slice by slice rather than in one long task.
    const parties = await jsonParTranches(await contenuSauvegarde(structure, maintenant), 0);
    const clair = new Uint8Array(await (await blobParTranches(parties)).arrayBuffer());
    octets = await octetsSauvegardeParTranches(await chiffrerClair(clair, phrase));
  } catch (erreur) {
    return { fermer: false, message: texteErreur(erreur) };
  }
  const enregistrement = await enregistrerContenu(nomFichierSauvegarde(maintenant.getTime()), 'application/json', octets, false);
  return {
    fermer: true,
    message: enregistrement.ok ? MESSAGES_ECHANGE.sauvegardeCreee(enregistrement.message) : enregistrement.message,
  };
}

/** What a restore replaces: the module tables the backup holds, their current records, those made since. */
export interface ApercuRestauration {
  modules: number;
  fiches: number;
  posterieures: number;
}

/** A checked, decrypted backup, ready to be shown then restored. */
export type Dechiffrement = { ok: true; contenu: Record<string, unknown> } | { ok: false; message: string };

/** Checks the file, decrypts and checks the plaintext. Nothing is written. */
export async function dechiffrerPourRestauration(texte: string, phrase: string): Promise<Dechiffrement> {
  if (!phraseAssezLongue(phrase)) return { ok: false, message: MESSAGES_ECHANGE.phraseTropCourte };
  const lu = await lireFichierSauvegardeParTranches(texte);
  if (!lu.ok) return { ok: false, message: lu.message };
  let contenu: unknown;
  try {
    contenu = await dechiffrerSauvegarde(lu.valeur, phrase);
  } catch {
    return { ok: false, message: MESSAGES_ECHANGE.sauvegardeInvalide };
  }
  if (!verifierContenuSauvegarde(contenu)) return { ok: false, message: MESSAGES_ECHANGE.sauvegardeInvalide };
  return { ok: true, contenu };
}

/**
 * Counts what the restore would replace: the current records of every module table the backup
 * holds, and among them those created after the backup was made (they would be lost).
 */
export async function apercuRestauration(contenu: Record<string, unknown>): Promise<ApercuRestauration> {
  const exporte = typeof contenu.exporte_le === 'string' ? contenu.exporte_le : '';
  const apercu: ApercuRestauration = { modules: 0, fiches: 0, posterieures: 0 };
  for (const m of MODULES) {
    if (!Array.isArray(contenu[m.table])) continue;
    const actuelles = await lireTable(m.table);
    apercu.modules++;
    apercu.fiches += actuelles.length;
    // ISO instants of the same form compare as text.
    if (exporte) apercu.posterieures += actuelles.filter((f) => typeof f.cree_le === 'string' && f.cree_le > exporte).length;
  }
  return apercu;
}

/** Restores a decrypted backup in one transaction. */
export async function restaurerContenu(contenu: Record<string, unknown>, utilisateur: string): Promise<IssueSauvegarde<ResultatRestauration>> {
  try {
    const resultat = await restaurerTables(contenu, utilisateur);
    return {
      fermer: true,
      message: MESSAGES_ECHANGE.sauvegardeRestauree(resultat.tablesRestaurees, resultat.lignesRestaurees),
      resultat,
    };
  } catch (erreur) {
    // A store failure (storage full…) is told as it is, not as a wrong passphrase.
    return { fermer: false, message: erreur instanceof ErreurStockage ? erreur.message : MESSAGES_ECHANGE.sauvegardeInvalide };
  }
}

/**
 * Checks the file, decrypts, checks the plaintext, then restores in one transaction. Nothing is
 * written unless every check passed.
 */
export async function restaurerSauvegarde(
  texte: string,
  phrase: string,
  utilisateur: string,
): Promise<IssueSauvegarde<ResultatRestauration>> {
  const d = await dechiffrerPourRestauration(texte, phrase);
  if (!d.ok) return { fermer: false, message: d.message };
  return restaurerContenu(d.contenu, utilisateur);
}
