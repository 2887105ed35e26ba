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

export async function publierWifi(snapshotJson: string): Promise<{ ok: boolean; revision: number }> {
  if (!estDansHoteBureau()) return { ok: false, revision: 0 };
  const reponse = await invoquerHote('maj_snapshot_wifi', { snapshotJson });
  const d = typeof reponse === 'string' ? (JSON.parse(reponse) as { ok?: unknown; revision?: unknown }) : {};
  return { ok: d.ok === true, revision: typeof d.revision === 'number' ? d.revision : 0 };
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
