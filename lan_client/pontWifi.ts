import { estDansHoteBureau, invoquerHote } from '../app/hote/hote';
import {
  type Acquittement,
  type DocumentTirage,
  lireStatut,
  lireTirage,
  PORT_WIFI,
  STATUT_DEFAUT,
  type StatutWifi,
  TIRAGE_VIDE,
} from './documentsWifi';

/**
 * The six LAN commands of the desktop host. In a browser (no host) each answers its fallback
 * without contacting anything. Start, Stop, Publish and Pull pass the host's error on; Status never fails.
 */

function origine(): string {
  return typeof location === 'undefined' ? '' : location.origin;
}

export async function demarrerWifi(snapshotJson: string, port = PORT_WIFI): Promise<StatutWifi> {
  if (!estDansHoteBureau()) return { ...STATUT_DEFAUT, url_base: origine() };
  return lireStatut(await invoquerHote('demarrer_serveur_wifi', { port, snapshotJson }));
}

export async function arreterWifi(): Promise<{ ok: true }> {
  if (estDansHoteBureau()) await invoquerHote('arreter_serveur_wifi');
  return { ok: true };
}

export async function etatWifi(): Promise<StatutWifi> {
  if (!estDansHoteBureau()) return { ...STATUT_DEFAUT };
  try {
    return lireStatut(await invoquerHote('etat_serveur_wifi'));
  } catch {
    // Status never fails: a host that cannot answer shows the service as stopped.
    return { ...STATUT_DEFAUT };
  }
}

function lirePublication(reponse: unknown): { ok: boolean; revision: number } {
  const d = typeof reponse === 'string' ? (JSON.parse(reponse) as { ok?: unknown; revision?: unknown }) : {};
  return { ok: d.ok === true, revision: typeof d.revision === 'number' ? d.revision : 0 };
}

/**
 * The same publication in parts: each table goes as a call of its own, all at once, so that the
 * host reads one while the web view carries the next (one body of several megabytes costs the web
 * view far more than the same bytes in pieces); then the rest of the snapshot, with which the host
 * lays the whole in at once. A failure abandons the publication: nothing of it shows.
 */
export async function publierWifiEnParties(
  tables: readonly (readonly [table: string, texte: string])[],
  sansTables: string,
): Promise<{ ok: boolean; revision: number }> {
  if (!estDansHoteBureau()) return { ok: false, revision: 0 };
  const ouverte = await invoquerHote('ouvrir_publication_wifi', { tables: JSON.stringify(tables.map(([t]) => t)) });
  const publication = String((JSON.parse(String(ouverte)) as { publication?: unknown }).publication);
  try {
    await Promise.all(tables.map(([table, texte]) => invoquerHote('ajouter_partie_wifi', { publication, table, texte })));
    return lirePublication(await invoquerHote('terminer_publication_wifi', { publication, snapshotJson: sansTables }));
  } catch (erreur) {
    await invoquerHote('abandonner_publication_wifi', { publication }).catch(() => undefined);
    throw erreur;
  }
}

/**
 * Pulls the accepted changes. The acknowledgement names what earlier pulls brought that is now
 * committed here: the host forgets that and hands the rest out again, in order.
 */
export async function tirerWifi(acquittement?: Acquittement): Promise<DocumentTirage> {
  if (!estDansHoteBureau()) return { ...TIRAGE_VIDE, mutations: [] };
  const args = acquittement ? { acquittement: JSON.stringify(acquittement) } : {};
  return lireTirage(await invoquerHote('tirer_mutations_wifi', args));
}

export async function revoquerAppareilWifi(token: string): Promise<{ ok: true }> {
  if (estDansHoteBureau()) await invoquerHote('revoquer_session_wifi', { token });
  return { ok: true };
}
