import type { Compte } from './compte';
import { estPinComplet } from './pin';
import { CLE_PROFIL, type ProfilOrganisation } from './profil';
import { genererSel, hacherSecret } from './secret';

export const MESSAGES_INSTALLATION = Object.freeze({
  identifiantVide: "L'identifiant Propriétaire est obligatoire.",
  pinIncomplet: 'Le code PIN doit comporter exactement 6 chiffres.',
  dejaInstalle: 'Un compte Propriétaire existe déjà sur cette installation.',
});

/** The set-up screen's checks, in order: the first failing one is the message shown, null when all pass. */
export function verifierSaisieInstallation(identifiant: string, pin: string): string | null {
  if (identifiant.trim() === '') return MESSAGES_INSTALLATION.identifiantVide;
  if (!estPinComplet(pin)) return MESSAGES_INSTALLATION.pinIncomplet;
  return null;
}

/** The store operations owner creation needs. */
export interface DepotInstallation {
  /** Runs the writes as one unit: all of them or none. */
  executer<T>(ecritures: () => Promise<T>): Promise<T>;
  /** Read inside `executer`, so that the check and the writes form one unit. */
  compterComptes(): Promise<number>;
  mettreCompte(compte: Compte): Promise<unknown>;
  mettreParametre(cle: string, valeur: unknown): Promise<unknown>;
  ajouterJournal(utilisateur: string, action: string, cible: string, details: string): Promise<unknown>;
}

export interface DemandeProprietaire {
  identifiant: string;
  pin: string;
  profil: ProfilOrganisation;
}

/**
 * Creates the owner's account with its salted PIN digest, stores the organisation profile and
 * journals the installation. The caller opens the session with the returned account. Refused,
 * with nothing written, once any account exists: two set-up tabs cannot both create an owner.
 */
export async function creerProprietaire(
  depot: DepotInstallation,
  { identifiant, pin, profil }: DemandeProprietaire,
  maintenant: () => Date = () => new Date(),
): Promise<Compte> {
  const refus = verifierSaisieInstallation(identifiant, pin);
  if (refus) throw new Error(refus);
  const sel_hex = genererSel();
  const pin_hash_hex = await hacherSecret(pin, sel_hex);
  const nom = identifiant.trim();
  const compte: Compte = {
    id: crypto.randomUUID(),
    identifiant: nom,
    nom_affiche: nom,
    nom_complet: profil.signataireNom || nom,
    role: 'proprietaire',
    sel_hex,
    pin_hash_hex,
    actif: true,
    cree_le: maintenant().toISOString(),
  };
  await depot.executer(async () => {
    if ((await depot.compterComptes()) > 0) throw new Error(MESSAGES_INSTALLATION.dejaInstalle);
    await depot.mettreCompte(compte);
    await depot.mettreParametre(CLE_PROFIL, profil);
    await depot.ajouterJournal(nom, 'INITIALISATION', 'appareil_maitre', profil.nomOrganisme);
  });
  return compte;
}
