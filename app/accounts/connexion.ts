import { type Compte, enOrdreDeCle, normaliserIdentifiant, trouverCompte } from './compte';
import { estPinComplet } from './pin';
import { hacherSecret } from './secret';

export const MESSAGES_CONNEXION = Object.freeze({
  identifiantVide: 'Sélectionnez ou saisissez votre identifiant.',
  pinIncomplet: 'Saisissez votre code PIN personnel à 6 chiffres.',
  introuvable: 'Identifiant introuvable sur cet appareil.',
  revoque: 'Ce compte a été révoqué par le Propriétaire.',
  pinIncorrect: 'Code PIN incorrect. Veuillez réessayer.',
});

export type ResultatConnexion =
  | { ok: true; compte: Compte }
  | { ok: false; message: string; viderPin: boolean };

/**
 * The lock screen's PIN check: cheap checks first, the costly digest last, so a typing slip
 * never waits for 600 000 iterations. No attempt limit: the installation is the owner's own machine.
 */
export async function verifierConnexion(
  comptes: readonly Compte[],
  identifiantSaisi: string,
  pin: string,
  hacher: (secret: string, sel_hex: string) => Promise<string> = hacherSecret,
): Promise<ResultatConnexion> {
  if (normaliserIdentifiant(identifiantSaisi) === '') {
    return { ok: false, message: MESSAGES_CONNEXION.identifiantVide, viderPin: false };
  }
  if (!estPinComplet(pin)) return { ok: false, message: MESSAGES_CONNEXION.pinIncomplet, viderPin: false };
  const compte = trouverCompte(comptes, identifiantSaisi);
  if (!compte) return { ok: false, message: MESSAGES_CONNEXION.introuvable, viderPin: false };
  if (compte.actif !== true) return { ok: false, message: MESSAGES_CONNEXION.revoque, viderPin: false };
  let empreinte: string | null;
  try {
    empreinte = await hacher(pin, compte.sel_hex);
  } catch {
    // A damaged salt cannot prove the PIN: refuse it like a wrong one.
    empreinte = null;
  }
  if (empreinte === null || empreinte !== compte.pin_hash_hex) {
    return { ok: false, message: MESSAGES_CONNEXION.pinIncorrect, viderPin: true };
  }
  return { ok: true, compte };
}

/** How the lock screen offers the account: a list when several are active, else a text box. */
export interface ChampCompte {
  liste: Compte[] | null;
  valeurInitiale: string;
}

/**
 * `courant` is the account that was signed in before the lock: still active, it stays chosen, so
 * the owner who locks is not offered a collaborator (key order is the order of random ids).
 */
export function champCompte(comptes: readonly Compte[], courant?: Compte | null): ChampCompte {
  const ordonnes = enOrdreDeCle(comptes);
  const actifs = ordonnes.filter((c) => c.actif === true);
  const garde = courant ? actifs.find((c) => c.id === courant.id) : undefined;
  return {
    liste: actifs.length > 1 ? actifs : null,
    valeurInitiale: (garde ?? actifs[0] ?? ordonnes[0])?.identifiant ?? '',
  };
}
