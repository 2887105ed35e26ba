import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { lireComptesInstallation, lireProfil } from '../app/accounts';
import { APPLICATION, TABLES_MODULES } from '../app/definitions';
import { base, enregistrerFiche, identifiantInstallation, lireMeta, lireTable, lireTombstones, supprimerBase, supprimerFiches } from '../app/store';
import { CLE_INVITATIONS, invitationsPourSnapshot, listeInvitations } from './invitationsEquipe';
import { construireSnapshot, construireSnapshotEnParties, memesDonnees, tailleSnapshot, texteSansTables, texteSnapshot } from './snapshot';

/** The snapshot as one JSON.stringify of the whole object, read afresh. */
async function attendu(): Promise<string> {
  const tables = await Promise.all(TABLES_MODULES.map((t) => lireTable(t)));
  return JSON.stringify({
    app_nom: APPLICATION.nom,
    app_version: APPLICATION.version,
    identifiant_paquet: APPLICATION.identifiantPaquet,
    identifiant_installation: await identifiantInstallation(),
    structure: await lireProfil(),
    comptes: await lireComptesInstallation(),
    invitations: invitationsPourSnapshot(listeInvitations(await lireMeta(CLE_INVITATIONS))),
    tables: Object.fromEntries(TABLES_MODULES.map((t, i) => [t, tables[i].filter((f) => f.est_formation !== true)])),
    tombstones: await lireTombstones(),
  });
}

const [A, B] = TABLES_MODULES;

beforeEach(async () => {
  await supprimerBase();
});

describe('snapshot text', () => {
  it('is the whole object stringified, without training records, after each kind of change', async () => {
    await enregistrerFiche(A, { id: 'a1', designation: 'Ciment « CPJ » 42,5 — sac' }, 'patron');
    await enregistrerFiche(A, { id: 'a2', designation: 'Exercice' }, 'patron', true);
    await enregistrerFiche(B, { id: 'b1', nom_client: 'Koffi' }, 'patron');
    const premier = await construireSnapshot();
    expect(premier).toBe(await attendu());
    expect(JSON.parse(premier).tables[A].map((f: { id: string }) => f.id)).toEqual(['a1']);

    // A save, a delete (with its tombstone) and a write behind the store's save path: each shows.
    const etapes: (() => Promise<unknown>)[] = [
      () => enregistrerFiche(B, { id: 'b2', nom_client: 'Awa' }, 'patron'),
      () => supprimerFiches(A, ['a1'], 'patron'),
      () => base().tableModule(B).put({ ...JSON.parse(premier).tables[B][0], nom_client: 'Direct' }),
    ];
    let avant = premier;
    for (const [n, etape] of etapes.entries()) {
      await etape();
      const texte = await construireSnapshot();
      expect(texte, `étape ${n}`).not.toBe(avant);
      expect(texte).toBe(await attendu());
      avant = texte;
    }
    expect(await construireSnapshot()).toBe(avant);
  });

  it('in parts: the tables and the rest make up the same snapshot, and the same data compares equal', async () => {
    await enregistrerFiche(A, { id: 'a1', designation: 'Tôle « ondulée »' }, 'patron');
    await supprimerFiches(B, ['absent'], 'patron');
    const parties = await construireSnapshotEnParties();
    const texte = texteSnapshot(parties);
    expect(texte).toBe(await attendu());
    expect(tailleSnapshot(parties)).toBe(texte.length);
    const tables = Object.fromEntries(parties.tables.map(([t, x]) => [t, JSON.parse(x)]));
    expect({ ...JSON.parse(texteSansTables(parties)), tables }).toEqual(JSON.parse(texte));
    expect(parties.tables.map(([t]) => t)).toEqual([...TABLES_MODULES]);

    expect(memesDonnees(parties, await construireSnapshotEnParties())).toBe(true);
    await enregistrerFiche(B, { id: 'b1', nom_client: 'Awa' }, 'patron');
    expect(memesDonnees(parties, await construireSnapshotEnParties())).toBe(false);
  });
});
