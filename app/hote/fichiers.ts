/** Saving a file: into the user's documents through the host, or as a browser's download. */
import { APPLICATION } from '../definitions/identite';
import { base64VersOctets, octetsVersBase64 } from './base64';
import { pontAndroid, pontHote, texteErreur, type PontAndroid, type PontHote } from './pont';

export interface ResultatEnregistrement {
  ok: boolean;
  chemin?: string;
  message: string;
}

const DELAI_LIBERATION_MS = 1_500;

/** The sub-folder of the user's documents: the application name without accents or symbols. */
export function nomDossierApplication(nom: string = APPLICATION.nom): string {
  const propre = nom
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^A-Za-z0-9 _-]/g, '')
    .trim();
  return propre || 'ZELVAR';
}

/** A file's content: its bytes, or a Blob (whose parts may be texts, written as UTF-8). */
export type ContenuFichier = Uint8Array | Blob;

function enBlob(contenu: ContenuFichier, typeMime: string): Blob {
  return contenu instanceof Blob ? contenu : new Blob([contenu as BlobPart], { type: typeMime });
}

function telecharger(nomFichier: string, typeMime: string, contenu: Blob): ResultatEnregistrement {
  try {
    const adresse = URL.createObjectURL(contenu.type === typeMime ? contenu : new Blob([contenu], { type: typeMime }));
    const lien = document.createElement('a');
    lien.href = adresse;
    lien.download = nomFichier;
    lien.style.display = 'none';
    document.body.appendChild(lien);
    lien.click();
    lien.remove();
    // Released later: some browsers start reading the object only after the click returns.
    setTimeout(() => URL.revokeObjectURL(adresse), DELAI_LIBERATION_MS);
    return { ok: true, chemin: nomFichier, message: `Fichier « ${nomFichier} » téléchargé.` };
  } catch (erreur) {
    return echecTelechargement(erreur);
  }
}

function echecTelechargement(erreur: unknown): ResultatEnregistrement {
  return { ok: false, message: `Échec du téléchargement : ${texteErreur(erreur)}` };
}

/** One of the host's file savings, into the application's folder of the user's documents. */
async function enregistrerParHote(enregistrer: (dossierApp: string) => Promise<unknown>): Promise<ResultatEnregistrement> {
  try {
    const chemin = String(await enregistrer(nomDossierApplication()));
    return { ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` };
  } catch (erreur) {
    // No fallback: the user is in the desktop window and must learn that the save failed.
    return { ok: false, message: `Échec d'enregistrement du fichier : ${texteErreur(erreur)}` };
  }
}

/**
 * Bytes per call when the window's host receives a file in parts: its web view carries a body of a
 * few megabytes several times faster per byte than one of tens.
 */
export const TAILLE_PARTIE_ENVOI = 2 * 1_048_576;

/**
 * A file sent to the host in parts, each written to disk as it arrives; the host puts the file in
 * place only once all of it is there. A failed part abandons the file (nothing is left of it).
 */
async function envoyerParParties(
  hote: PontHote,
  dossierApp: string,
  nomFichier: string,
  contenu: ContenuFichier,
  ouvrirApres: boolean,
): Promise<unknown> {
  const taille = contenu instanceof Blob ? contenu.size : contenu.length;
  if (taille <= TAILLE_PARTIE_ENVOI) {
    return hote.invoke('enregistrer_octets_local', { dossierApp, nomFichier, contenu, ouvrirApres });
  }
  const envoi = String(await hote.invoke('ouvrir_envoi_fichier', { dossierApp, nomFichier }));
  try {
    for (let debut = 0; debut < taille; debut += TAILLE_PARTIE_ENVOI) {
      const fin = Math.min(taille, debut + TAILLE_PARTIE_ENVOI);
      const partie = contenu instanceof Blob ? contenu.slice(debut, fin) : contenu.subarray(debut, fin);
      await hote.invoke('ajouter_envoi_fichier', { envoi, contenu: partie });
    }
    return await hote.invoke('terminer_envoi_fichier', { envoi, ouvrirApres });
  } catch (erreur) {
    // The host may still hold the file begun: it is dropped, whatever the reason of the failure.
    await hote.invoke('abandonner_envoi_fichier', { envoi }).catch(() => undefined);
    throw erreur;
  }
}

function enregistrerParAndroid(
  android: PontAndroid,
  nomFichier: string,
  typeMime: string,
  contenuBase64: string,
  ouvrirApres: boolean,
): ResultatEnregistrement {
  try {
    const chemin = String(android.enregistrerFichier(nomFichier, typeMime, contenuBase64, ouvrirApres));
    return { ok: true, chemin, message: `Fichier enregistré dans : ${chemin}` };
  } catch (erreur) {
    return { ok: false, message: `Échec d'enregistrement Android : ${texteErreur(erreur)}` };
  }
}

/**
 * Saves a file into the user's documents (desktop or Android application), or downloads it in a
 * browser. Failures come back as { ok: false, message }.
 */
export async function enregistrerFichier(
  nomFichier: string,
  typeMime: string,
  contenuBase64: string,
  ouvrirApres = false,
): Promise<ResultatEnregistrement> {
  const hote = pontHote();
  if (hote) {
    return enregistrerParHote((dossierApp) =>
      hote.invoke('enregistrer_fichier_local', { dossierApp, nomFichier, contenuBase64, ouvrirApres }),
    );
  }
  const android = pontAndroid();
  if (android) return enregistrerParAndroid(android, nomFichier, typeMime, contenuBase64, ouvrirApres);
  let octets: Uint8Array;
  try {
    octets = await base64VersOctets(contenuBase64);
  } catch (erreur) {
    return echecTelechargement(erreur);
  }
  return telecharger(nomFichier, typeMime, enBlob(octets, typeMime));
}

/**
 * The same saving for a large file held as bytes or a Blob: no Base64 is made for the desktop
 * window (the bytes go to the host as they are, in parts when large) nor for a browser's download.
 */
export async function enregistrerContenu(
  nomFichier: string,
  typeMime: string,
  contenu: ContenuFichier,
  ouvrirApres = false,
): Promise<ResultatEnregistrement> {
  const hote = pontHote();
  if (hote) return enregistrerParHote((dossierApp) => envoyerParParties(hote, dossierApp, nomFichier, contenu, ouvrirApres));
  const android = pontAndroid();
  if (android) {
    // The Android bridge takes Base64 text only.
    const octets = contenu instanceof Blob ? new Uint8Array(await contenu.arrayBuffer()) : contenu;
    return enregistrerParAndroid(android, nomFichier, typeMime, octetsVersBase64(octets), ouvrirApres);
  }
  return telecharger(nomFichier, typeMime, enBlob(contenu, typeMime));
}
