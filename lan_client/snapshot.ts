import { lireComptesInstallation, lireProfil } from '../app/accounts';
import { APPLICATION, TABLES_MODULES } from '../app/definitions';
import type { FicheStockee } from '../app/store';
import { lireMeta, lireTablePartagee, lireTombstones } from '../app/store';
import { CLE_INVITATIONS, invitationsPourSnapshot, listeInvitations } from './invitationsEquipe';

// The JSON text of each table's published records, kept while the store hands out the same frozen
// array (until a change to that table commits): a publish after one change writes one table.
const textesTables = new WeakMap<readonly FicheStockee[], string>();

function texteTable(fiches: readonly FicheStockee[]): string {
  let texte = textesTables.get(fiches);
  if (texte === undefined) {
    texte = JSON.stringify(fiches.filter((f) => f.est_formation !== true));
    textesTables.set(fiches, texte);
  }
  return texte;
}

/**
 * The owner's data as the LAN service serves it: accounts, invitations, business records (no
 * training ones), tombstones. The text is exactly `JSON.stringify` of that object, put together from
 * the tables' kept texts.
 */
export async function construireSnapshot(): Promise<string> {
  const [structure, comptes, invitations, tombstones, ...tables] = await Promise.all([
    lireProfil(),
    lireComptesInstallation(),
    lireMeta(CLE_INVITATIONS),
    lireTombstones(),
    ...TABLES_MODULES.map((t) => lireTablePartagee(t)),
  ]);
  const tete = JSON.stringify({
    app_nom: APPLICATION.nom,
    app_version: APPLICATION.version,
    identifiant_paquet: APPLICATION.identifiantPaquet,
    structure,
    comptes,
    invitations: invitationsPourSnapshot(listeInvitations(invitations)),
  });
  const parties = TABLES_MODULES.map((t, i) => `${JSON.stringify(t)}:${texteTable(tables[i])}`);
  // Joined into one flat text: left as a chain of concatenations, the text was seen to reach the
  // host through the web view's bridge far slower than the same text made in one piece.
  return [tete.slice(0, -1), ',"tables":{', parties.join(','), '},"tombstones":', JSON.stringify(tombstones), '}'].join('');
}
