import { estObjet } from './documentsWifi';

/** One invitation of the team list, as stored and as the LAN service holds it. */
export interface Invitation {
  code: string;
  collaborateur_id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp: string;
  lien_local: string;
  cree_le: string;
  expire_le: string;
  expire_le_ms: number;
  statut: StatutInvitation | string;
  [cle: string]: unknown;
}

export type StatutInvitation = 'active' | 'reservee' | 'consommee' | 'expiree' | 'annulee';

/** `meta` key of the stored list, newest first. */
export const CLE_INVITATIONS = 'invitations_equipe';
export const TAILLE_MAX_INVITATIONS = 30;

/** How far along its life an invitation is: a status only ever moves forward. */
const RANG: Readonly<Record<string, number>> = { active: 0, reservee: 1, consommee: 2, expiree: 2, annulee: 3 };

function rang(statut: unknown): number {
  return typeof statut === 'string' && statut in RANG ? RANG[statut] : 0;
}

/** Same invitation: same code, same account and same creation instant. */
function cle(i: Record<string, unknown>): string {
  return `${String(i.code)}|${String(i.collaborateur_id)}|${String(i.cree_le)}`;
}

/** The stored list read defensively: only objects, at most 30. */
export function listeInvitations(valeur: unknown): Invitation[] {
  return Array.isArray(valeur) ? (valeur.filter(estObjet) as Invitation[]).slice(0, TAILLE_MAX_INVITATIONS) : [];
}

/**
 * The service's copy merged into the stored list: for the invitations it holds, its status wins
 * when further along; invitations created here since (absent from its copy) are kept.
 */
export function fusionnerInvitations(locales: readonly Invitation[], service: readonly Record<string, unknown>[]): Invitation[] {
  const statuts = new Map<string, unknown>();
  for (const i of service) statuts.set(cle(i), i.statut);
  return locales.slice(0, TAILLE_MAX_INVITATIONS).map((locale) => {
    const distant = statuts.get(cle(locale));
    return distant !== undefined && typeof distant === 'string' && rang(distant) > rang(locale.statut)
      ? { ...locale, statut: distant }
      : locale;
  });
}

/** The snapshot form: `expire_le_ms` filled from `expire_le` where it is missing. */
export function invitationsPourSnapshot(liste: readonly Invitation[]): Invitation[] {
  return liste.map((i) =>
    typeof i.expire_le_ms === 'number' ? i : { ...i, expire_le_ms: Date.parse(String(i.expire_le)) || 0 },
  );
}
