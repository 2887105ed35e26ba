import { lireComptesInstallation, lireProfil } from '../app/accounts';
import { APPLICATION, TABLES_MODULES } from '../app/definitions';
import { lireMeta, lireTable, lireTombstones } from '../app/store';
import { CLE_INVITATIONS, invitationsPourSnapshot, listeInvitations } from './invitationsEquipe';

/** The owner's data as the LAN service serves it: accounts, invitations, business records (no training ones), tombstones. */
export async function construireSnapshot(): Promise<string> {
  const [structure, comptes, invitations, tombstones, ...tables] = await Promise.all([
    lireProfil(),
    lireComptesInstallation(),
    lireMeta(CLE_INVITATIONS),
    lireTombstones(),
    ...TABLES_MODULES.map((t) => lireTable(t)),
  ]);
  return JSON.stringify({
    app_nom: APPLICATION.nom,
    app_version: APPLICATION.version,
    identifiant_paquet: APPLICATION.identifiantPaquet,
    structure,
    comptes,
    invitations: invitationsPourSnapshot(listeInvitations(invitations)),
    tables: Object.fromEntries(TABLES_MODULES.map((t, i) => [t, tables[i].filter((f) => f.est_formation !== true)])),
    tombstones,
  });
}
