/**
 * Checks of the join screen's entries, in the order the collaborator meets them. Every refusal is
 * decided here before any request: a first access with unusable new credentials never reaches the
 * service.
 */

import { normaliserIdentifiant } from '../../app/accounts/compte';

const SIX_CHIFFRES = /^\d{6}$/;

/** What a code or PIN field keeps of what was typed or pasted: its digits, at most six. */
export function chiffresSeuls(texte: string): string {
  return texte.replace(/\D/g, '').slice(0, 6);
}

export function controleCode(code: string): string | null {
  return SIX_CHIFFRES.test(code) ? null : "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire.";
}

/** Checks before the account's salt is asked for. */
export function controleAvantSel(identifiant: string, pin: string): string | null {
  if (normaliserIdentifiant(identifiant) === '') return 'Saisissez votre identifiant collaborateur.';
  if (!SIX_CHIFFRES.test(pin)) return 'Saisissez votre code PIN à 6 chiffres.';
  return null;
}

export interface EntreesConnexion {
  pin: string;
  motDePasse: string;
  aMotDePasse: boolean;
  premierAcces: boolean;
  nouveauMotDePasse: string;
  confirmationMotDePasse: string;
  nouveauPin: string;
  confirmationPin: string;
}

export const MESSAGE_PREMIER_ACCES_DETECTE =
  'Premier accès détecté : définissez votre nouveau mot de passe personnel et votre nouveau PIN à 6 chiffres ci-dessous.';

/**
 * Checks once the salt is known. `selVientDArriver`: the salt was just obtained by this attempt, so
 * a first access is only now revealed and its block was not yet shown.
 */
export function controleApresSel(e: EntreesConnexion, selVientDArriver: boolean): string | null {
  if (selVientDArriver && e.premierAcces && (e.nouveauMotDePasse === '' || e.nouveauPin === '')) {
    return MESSAGE_PREMIER_ACCES_DETECTE;
  }
  if (e.aMotDePasse && e.motDePasse === '') return 'Saisissez votre mot de passe.';
  if (!e.premierAcces) return null;
  if (e.nouveauMotDePasse.length < 6) return 'Votre nouveau mot de passe personnel doit contenir au moins 6 caractères.';
  if (e.confirmationMotDePasse !== e.nouveauMotDePasse) return 'La confirmation du nouveau mot de passe ne correspond pas.';
  if (e.aMotDePasse && e.nouveauMotDePasse === e.motDePasse) return 'Choisissez un mot de passe différent du mot de passe initial.';
  if (!SIX_CHIFFRES.test(e.nouveauPin)) return 'Votre nouveau PIN personnel doit comporter exactement 6 chiffres.';
  if (e.confirmationPin !== e.nouveauPin) return 'La confirmation du nouveau PIN ne correspond pas.';
  if (e.nouveauPin === e.pin) return 'Choisissez un PIN personnel différent du PIN initial.';
  return null;
}
