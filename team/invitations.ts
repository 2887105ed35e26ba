import { type Invitation, TAILLE_MAX_INVITATIONS } from '../lan_client/invitationsEquipe';

export const VALIDITE_INVITATION_MS = 900_000;

export const MESSAGES_INVITATION = Object.freeze({
  annulee: 'Cette invitation a été annulée.',
  consommee: 'Cette invitation a déjà été utilisée.',
  expiree: 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.',
  incorrect: "Code d'invitation incorrect.",
});

/** A random 32-bit value as a six-digit code (leading zeros kept). */
export function codeDepuisAleatoire(valeur: number): string {
  return String(valeur % 1_000_000).padStart(6, '0');
}

function tirerCode(): string {
  return codeDepuisAleatoire(crypto.getRandomValues(new Uint32Array(1))[0]);
}

/** Still usable: neither used, annulled nor past its expiry. */
function enCirculation(i: Invitation, maintenant: number): boolean {
  return i.statut !== 'consommee' && i.statut !== 'annulee' && i.statut !== 'expiree' && !(maintenant > i.expire_le_ms);
}

/**
 * A fresh code that no invitation still in circulation carries: a join takes the first invitation
 * with a code, so two live ones sharing it would hand one collaborator another's account.
 */
export function codeLibre(liste: readonly Invitation[], maintenant: number, tirer: () => string = tirerCode): string {
  const pris = new Set(liste.filter((i) => enCirculation(i, maintenant)).map((i) => i.code));
  let code = tirer();
  while (pris.has(code)) code = tirer();
  return code;
}

export interface Invite {
  collaborateur_id: string;
  identifiant: string;
  nom_complet: string;
  telephone_whatsapp: string;
}

/** The join link of a code at a base address (trailing slashes dropped). */
export function lienInvitation(base: string, code: string): string {
  return `${base.replace(/\/+$/, '')}/rejoindre-equipe?invite=${code}`;
}

export function nouvelleInvitation(invite: Invite, base: string, code: string, maintenant: number): Invitation {
  const expire = maintenant + VALIDITE_INVITATION_MS;
  return {
    code,
    collaborateur_id: invite.collaborateur_id,
    identifiant: invite.identifiant,
    nom_complet: invite.nom_complet,
    telephone_whatsapp: invite.telephone_whatsapp,
    lien_local: lienInvitation(base, code),
    cree_le: new Date(maintenant).toISOString(),
    expire_le: new Date(expire).toISOString(),
    expire_le_ms: expire,
    statut: 'active',
  };
}

/** Newest first, the oldest dropped beyond 30. */
export function ajouterInvitation(liste: readonly Invitation[], invitation: Invitation): Invitation[] {
  return [invitation, ...liste].slice(0, TAILLE_MAX_INVITATIONS);
}

export type Validite = { valide: true } | { valide: false; raison: string };

/** The owner's check of a typed code against one invitation; the first failing rule wins. */
export function validiteInvitation(i: Invitation, code: string, maintenant: number): Validite {
  if (i.statut === 'annulee') return { valide: false, raison: MESSAGES_INVITATION.annulee };
  if (i.statut === 'consommee') return { valide: false, raison: MESSAGES_INVITATION.consommee };
  if (maintenant > Date.parse(i.expire_le)) return { valide: false, raison: MESSAGES_INVITATION.expiree };
  if (i.code !== code.trim()) return { valide: false, raison: MESSAGES_INVITATION.incorrect };
  return { valide: true };
}

/** Local time as two-digit hours and minutes. */
function heureLocale(iso: string): string {
  return new Intl.DateTimeFormat('fr-FR', { hour: '2-digit', minute: '2-digit' }).format(new Date(iso));
}

/** The message handed to the collaborator (WhatsApp shows *…* in bold). */
export function messageInvitation(nomApplication: string, i: Invitation, nomWifi: string, expediteur: string): string {
  const reseau = nomWifi.trim() === '' ? "le réseau Wi-Fi de l'équipe" : nomWifi;
  return [
    "*ZELVAR | Invitation à rejoindre l'équipe*",
    '',
    `Bonjour *${i.nom_complet}*,`,
    '',
    `Votre accès collaborateur à *${nomApplication}* est prêt.`,
    '',
    "*1. Rejoignez le Wi-Fi de l'équipe*",
    `Connectez votre appareil à ${reseau}. L'appareil maître doit être allumé et le partage local actif.`,
    '',
    '*2. Ouvrez votre invitation*',
    i.lien_local,
    `Code d'invitation : *${i.code}*`,
    `Valable jusqu'à *${heureLocale(i.expire_le)}*, soit 15 minutes après sa génération.`,
    '',
    '*3. Connectez-vous à votre compte*',
    `Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *${i.identifiant}*, votre mot de passe et votre PIN personnel à six chiffres.`,
    '',
    `Si votre invitation a expiré, demandez-en une nouvelle à ${expediteur}.`,
  ].join('\n');
}
