import { APPLICATION } from '../definitions/identite';
import { ceder } from '../plateforme/ceder';
import { CONFIGURATION_HOTE } from './configuration';

/** The desktop window's command bridge, injected by the host before the page's scripts run. */
export interface PontHote {
  invoke(commande: string, args?: Record<string, unknown>): Promise<unknown>;
}

/** The Android application's native bridge (outside this system; named for the fallback order). */
export interface PontAndroid {
  /** Returns the full path of the saved file; throws on failure. */
  enregistrerFichier(nomFichier: string, typeMime: string, contenuBase64: string, ouvrirApres: boolean): string;
  ouvrirUrl(url: string): void;
}

declare global {
  interface Window {
    zelvarHote?: PontHote;
    ZelvarAndroid?: PontAndroid;
  }
}

export interface ResultatEnregistrement {
  ok: boolean;
  chemin?: string;
  message: string;
}

export interface ResultatWhatsApp {
  ok: boolean;
  url: string;
  message: string;
}

const TAILLE_TRANCHE = 32_768;
const DELAI_LIBERATION_MS = 1_500;
export const MESSAGE_WHATSAPP_OUVERT =
  "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.";

function pontHote(): PontHote | undefined {
  const pont = typeof window === 'undefined' ? undefined : window.zelvarHote;
  return pont && typeof pont.invoke === 'function' ? pont : undefined;
}

function pontAndroid(): PontAndroid | undefined {
  return typeof window === 'undefined' ? undefined : window.ZelvarAndroid;
}

/** True inside the desktop window: the host's command bridge exists. */
export function estDansHoteBureau(): boolean {
  return pontHote() !== undefined;
}

/** True inside an installed application: the desktop window or the Android application. */
export function estApplicationInstallee(): boolean {
  return estDansHoteBureau() || pontAndroid() !== undefined;
}

/**
 * Sends one command to the desktop host. Resolves with its answer (a JSON text, or null for the
 * commands that answer nothing); rejects with the host's error text, or when there is no host.
 */
export async function invoquerHote(commande: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const hote = pontHote();
  if (!hote) throw new Error('Hôte de bureau absent.');
  try {
    return await hote.invoke(commande, args);
  } catch (erreur) {
    throw new Error(texteErreur(erreur), { cause: erreur });
  }
}

/** The bridge's rejection is the host's error text; anything else is described as text. */
export function texteErreur(erreur: unknown): string {
  if (typeof erreur === 'string') return erreur;
  if (erreur instanceof Error) return erreur.message;
  return String(erreur);
}

/** Standard Base64 of bytes; converted to characters in slices so large files fit the call stack. */
export function octetsVersBase64(octets: Uint8Array): string {
  let binaire = '';
  for (let debut = 0; debut < octets.length; debut += TAILLE_TRANCHE) {
    binaire += String.fromCharCode(...octets.subarray(debut, debut + TAILLE_TRANCHE));
  }
  return btoa(binaire);
}

/** UTF-8 text to standard Base64. */
export function texteVersBase64(texte: string): string {
  return octetsVersBase64(new TextEncoder().encode(texte));
}

/** The sub-folder of the user's documents: the application name without accents or symbols. */
export function nomDossierApplication(nom: string = APPLICATION.nom): string {
  const propre = nom
    .normalize('NFD')
    .replace(/[\u0300-\u036f]/g, '')
    .replace(/[^A-Za-z0-9 _-]/g, '')
    .trim();
  return propre || 'ZELVAR';
}

const TRANCHE_BASE64 = 4 * 1_048_576; // characters: a multiple of 4, so every slice decodes alone
const ESPACE_ASCII = /[ \t\n\f\r]/;
const ESPACES_ASCII = /[ \t\n\f\r]/g;

/**
 * Standard Base64 to bytes, decoded in slices with a pause between them so that a file of tens of
 * megabytes never holds the page in one long task. Throws on a character outside the alphabet.
 */
export async function base64VersOctets(contenuBase64: string): Promise<Uint8Array> {
  const texte = ESPACE_ASCII.test(contenuBase64) ? contenuBase64.replace(ESPACES_ASCII, '') : contenuBase64;
  const morceaux: Uint8Array[] = [];
  let total = 0;
  for (let debut = 0; debut < texte.length; debut += TRANCHE_BASE64) {
    if (debut > 0) await ceder();
    const binaire = atob(texte.slice(debut, debut + TRANCHE_BASE64));
    const octets = new Uint8Array(binaire.length);
    for (let i = 0; i < binaire.length; i += 1) octets[i] = binaire.charCodeAt(i);
    morceaux.push(octets);
    total += octets.length;
  }
  if (morceaux.length === 1) return morceaux[0]!;
  const tout = new Uint8Array(total);
  let position = 0;
  for (const m of morceaux) {
    tout.set(m, position);
    position += m.length;
  }
  return tout;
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

// A lone half of a surrogate pair has no UTF-8 form, and encodeURIComponent throws on it.
const SURROGATE_ISOLE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/** WhatsApp click-to-chat address: the number's digits in the path, the message in `text`. */
export function adresseWhatsApp(
  message: string,
  telephone: string = CONFIGURATION_HOTE.numeroWhatsAppEditeur,
): string {
  const chiffres =
    String(telephone ?? '').replace(/\D/g, '') || CONFIGURATION_HOTE.numeroWhatsAppEditeur.replace(/\D/g, '');
  const texte = String(message ?? '').replace(SURROGATE_ISOLE, '\uFFFD');
  return `${CONFIGURATION_HOTE.prefixeWhatsApp}${chiffres}?text=${encodeURIComponent(texte)}`;
}

const PREFIXE_ECHEC_OUVERTURE = 'Ouverture externe impossible';

/**
 * Opens WhatsApp with a prepared message: through the host, else the Android application, else a
 * new browsing context. Never throws. In the desktop window the host's answer is the result: the
 * window ignores new browsing contexts, so a failure there is reported rather than falling back.
 */
export async function ouvrirWhatsApp(
  message: string,
  telephone: string = CONFIGURATION_HOTE.numeroWhatsAppEditeur,
): Promise<ResultatWhatsApp> {
  const url = adresseWhatsApp(message, telephone);
  const reussi: ResultatWhatsApp = { ok: true, url, message: MESSAGE_WHATSAPP_OUVERT };
  const hote = pontHote();
  if (hote) {
    try {
      await hote.invoke('ouvrir_url_externe', { url });
      return reussi;
    } catch (erreur) {
      const texte = texteErreur(erreur);
      return {
        ok: false,
        url,
        message: texte.startsWith(PREFIXE_ECHEC_OUVERTURE) ? texte : `${PREFIXE_ECHEC_OUVERTURE} : ${texte}`,
      };
    }
  }
  const android = pontAndroid();
  if (android) {
    try {
      android.ouvrirUrl(url);
      return reussi;
    } catch {
      // Not shown: the browser's way is tried next.
    }
  }
  try {
    window.open(url, '_blank', 'noopener,noreferrer');
  } catch {
    // A blocked pop-up is not reported either: in a browser the operation never fails.
  }
  return reussi;
}

/**
 * Tells the desktop window the orientation of the page about to print, so that its print dialog
 * opens on A4 in that orientation (its web view ignores the page's own page size). Elsewhere,
 * and on any refusal, nothing happens: printing goes on with the dialog's defaults.
 */
export async function preparerImpression(orientation: 'portrait' | 'landscape'): Promise<void> {
  const hote = pontHote();
  if (!hote) return;
  try {
    await hote.invoke('preparer_impression', { orientation });
  } catch {
    // Ignored on purpose: the user can still pick the paper in the dialog.
  }
}
