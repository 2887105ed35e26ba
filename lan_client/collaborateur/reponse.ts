/**
 * Reading the LAN service's answers. Only the service's own answer settles anything: the service
 * always answers with a JSON object and a JSON content type, below 500. A cut connection, a proxy's
 * error page or another device now holding that address is a network failure, whatever its status.
 */

export type ReponseBrute =
  | { reseau: true }
  | { reseau?: false; statut: number; typeContenu: string; corps: string };

export type CorpsService = Record<string, unknown>;

export type LectureReponse = { service: false } | { service: true; statut: number; json: CorpsService };

export function lireReponse(reponse: ReponseBrute): LectureReponse {
  if (reponse.reseau || reponse.statut >= 500 || !reponse.typeContenu.toLowerCase().includes('application/json')) {
    return { service: false };
  }
  try {
    const json: unknown = JSON.parse(reponse.corps);
    if (json === null || typeof json !== 'object' || Array.isArray(json)) return { service: false };
    return { service: true, statut: reponse.statut, json: json as CorpsService };
  } catch {
    return { service: false };
  }
}

/** The service's `erreur` when it is a non-empty text, else the given default. */
export function erreurOu(json: CorpsService, defaut: string): string {
  return typeof json.erreur === 'string' && json.erreur.trim() !== '' ? json.erreur : defaut;
}

export const MESSAGE_RESEAU_INSTANTANE = 'Réseau Wi-Fi temporairement inaccessible.';
export const MESSAGE_RESEAU_MUTATION = 'Hors ligne : opération mise en attente de synchronisation.';

export type ResultatInstantane =
  | { ok: true; json: CorpsService }
  | { ok: false; revoque: true; erreur: string }
  | { ok: false; revoque?: false; reseau: boolean; erreur?: string };

/** Download snapshot: 401/403 end the session; nothing else does. */
export function resultatInstantane(reponse: ReponseBrute): ResultatInstantane {
  const lue = lireReponse(reponse);
  if (!lue.service) return { ok: false, reseau: true, erreur: MESSAGE_RESEAU_INSTANTANE };
  if (lue.statut === 401 || lue.statut === 403) {
    return { ok: false, revoque: true, erreur: erreurOu(lue.json, 'Session expirée ou révoquée par le Propriétaire.') };
  }
  if (lue.json.ok === true) return { ok: true, json: lue.json };
  return { ok: false, reseau: false, erreur: typeof lue.json.erreur === 'string' ? lue.json.erreur : undefined };
}

export type ResultatMutation =
  | { issue: 'accepte'; json: CorpsService }
  | { issue: 'revoque'; erreur: string }
  | { issue: 'refuse'; statut: number; erreur: string }
  | { issue: 'conflit'; current: unknown; revision: unknown; erreur: string }
  | { issue: 'horsLigne'; erreur: string };

/** Send mutation: what the service's answer means for the change (and for a queued operation). */
export function resultatMutation(reponse: ReponseBrute): ResultatMutation {
  const lue = lireReponse(reponse);
  // The service could not write the change (its disk): kept here and sent again, as offline.
  const refusEcriture = !reponse.reseau && reponse.statut === 503 ? lireReponse({ ...reponse, statut: 200 }) : null;
  if (refusEcriture?.service) return { issue: 'horsLigne', erreur: erreurOu(refusEcriture.json, MESSAGE_RESEAU_MUTATION) };
  if (!lue.service) return { issue: 'horsLigne', erreur: MESSAGE_RESEAU_MUTATION };
  const { statut, json } = lue;
  if (statut === 401) return { issue: 'revoque', erreur: erreurOu(json, 'Session révoquée ou expirée.') };
  if (statut === 403) return { issue: 'refuse', statut, erreur: erreurOu(json, 'Action refusée pour votre rôle.') };
  // Too many writes for now: the change stays queued and goes with the next replay.
  if (statut === 429) return { issue: 'horsLigne', erreur: erreurOu(json, MESSAGE_RESEAU_MUTATION) };
  if (statut === 409) {
    return { issue: 'conflit', current: json.current, revision: json.revision, erreur: erreurOu(json, 'Conflit de version.') };
  }
  if (statut >= 200 && statut < 300 && json.ok === true) return { issue: 'accepte', json };
  return { issue: 'refuse', statut, erreur: erreurOu(json, "Action refusée par l'appareil maître.") };
}
