/**
 * The detection as the page runs it: its own address, the meta tag the LAN service adds, and
 * whether it sits inside the installed application. Only a doubtful page asks the service.
 */

import { estApplicationInstallee } from '../../app/hote/hote';
import { detecterCollaborateur, detectionSansReseau, indicesPage, META_HOTE_WIFI, type IndicesPage, type ResultatDetection } from './detection';
import { demanderInfo, transportFetch } from './service';

export function indicesDeLaPage(): IndicesPage {
  const meta = document.querySelector(`meta[name="${META_HOTE_WIFI}"]`) !== null;
  return indicesPage(window.location.href, meta, estApplicationInstallee());
}

/** True when this page is surely the owner's, decided without any request. */
export function pageProprietaireSansReseau(indices: IndicesPage): boolean {
  return detectionSansReseau(indices)?.estSecondaire === false;
}

export function detecterDepuisLaPage(indices: IndicesPage = indicesDeLaPage()): Promise<ResultatDetection> {
  return detecterCollaborateur(indices, () => demanderInfo(transportFetch()));
}
