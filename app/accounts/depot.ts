import { base, ecrireCompte, ecrireParametre, lireComptes, lireParametre, ajouterJournal } from '../store';
import type { Compte } from './compte';
import { CLE_PROFIL, type ProfilOrganisation, profilAvecDefauts } from './profil';
import type { DepotInstallation } from './proprietaire';

/** The accounts as stored, in key order. */
export function lireComptesInstallation(): Promise<Compte[]> {
  return lireComptes<Compte & { [cle: string]: unknown }>();
}

/** The organisation profile laid over its defaults (defaults alone before set-up). */
export async function lireProfil(): Promise<ProfilOrganisation> {
  return profilAvecDefauts(await lireParametre(CLE_PROFIL));
}

/**
 * Owner creation checks that no account exists and writes account, profile and journal entry in
 * one transaction, so an interrupted set-up leaves no half-created owner behind and a second
 * set-up tab is refused (the PIN digest is computed before it opens).
 */
export const depotInstallation: DepotInstallation = {
  executer(ecritures) {
    const db = base();
    return db.transaction('rw', [db.comptes, db.parametres, db.journal], ecritures);
  },
  compterComptes: () => base().comptes.count(),
  mettreCompte: (compte) => ecrireCompte(compte as Compte & { [cle: string]: unknown }),
  mettreParametre: (cle, valeur) => ecrireParametre(cle, valeur),
  ajouterJournal: (utilisateur, action, cible, details) =>
    ajouterJournal(utilisateur, action as Parameters<typeof ajouterJournal>[1], cible, details),
};
