/**
 * Does this page run in a collaborator's browser? Decided from the page address, the meta tag the
 * LAN service adds to the pages it serves, and, when those leave a doubt, the service's Info answer.
 * The first steps need no network, so the owner's start-up in the window is not slowed.
 */

import type { ReponseBrute } from './reponse';

export const META_HOTE_WIFI = 'zelvar-wifi-host';
const CHEMIN_REJOINDRE = '/rejoindre-equipe';

export interface IndicesPage {
  /** The `invite` parameter of the address, trimmed ('' when absent). */
  invite: string;
  cheminRejoindre: boolean;
  metaHote: boolean;
  /** Inside the desktop window or the Android application. */
  dansApplication: boolean;
}

export interface ResultatDetection {
  estSecondaire: boolean;
  app_nom: string;
  app_version: string;
  structure_nom: string;
  revision: number | null;
  inviteParam: string;
}

export function indicesPage(adresse: string, metaHote: boolean, dansApplication: boolean): IndicesPage {
  let url: URL;
  try {
    url = new URL(adresse);
  } catch {
    return { invite: '', cheminRejoindre: false, metaHote, dansApplication };
  }
  return {
    invite: (url.searchParams.get('invite') ?? '').trim(),
    cheminRejoindre: url.pathname.includes(CHEMIN_REJOINDRE),
    metaHote,
    dansApplication,
  };
}

function resultat(indices: IndicesPage, estSecondaire: boolean, info: Record<string, unknown> = {}): ResultatDetection {
  const texte = (v: unknown) => (typeof v === 'string' ? v : '');
  return {
    estSecondaire,
    app_nom: texte(info.app_nom),
    app_version: texte(info.app_version),
    structure_nom: texte(info.structure_nom),
    revision: typeof info.revision === 'number' && Number.isFinite(info.revision) ? info.revision : null,
    inviteParam: indices.invite,
  };
}

/** The decision without the network, or null when the Info answer must settle it. */
export function detectionSansReseau(indices: IndicesPage): ResultatDetection | null {
  const rejoindre = indices.cheminRejoindre || indices.invite !== '';
  if (indices.dansApplication && !rejoindre) return resultat(indices, false);
  if (!indices.metaHote && !rejoindre) return resultat(indices, false);
  return null;
}

/** The decision once the Info answer (or its network failure) is known. */
export function detectionDepuisInfo(indices: IndicesPage, reponse: ReponseBrute): ResultatDetection {
  const rejoindre = indices.cheminRejoindre || indices.invite !== '';
  if (reponse.reseau) return resultat(indices, rejoindre);
  if (reponse.statut < 200 || reponse.statut >= 300) return resultat(indices, rejoindre);
  if (!reponse.typeContenu.toLowerCase().includes('application/json')) return resultat(indices, false);
  let json: unknown;
  try {
    json = JSON.parse(reponse.corps);
  } catch {
    json = null;
  }
  if (json !== null && typeof json === 'object' && !Array.isArray(json)) {
    const info = json as Record<string, unknown>;
    if (info.mode_principal === true) return resultat(indices, true, info);
  }
  return resultat(indices, rejoindre);
}

/** The whole detection, given the page's clues and a way to ask Info. */
export async function detecterCollaborateur(
  indices: IndicesPage,
  demanderInfo: () => Promise<ReponseBrute>,
): Promise<ResultatDetection> {
  return detectionSansReseau(indices) ?? detectionDepuisInfo(indices, await demanderInfo());
}
