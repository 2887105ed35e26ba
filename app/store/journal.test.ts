import 'fake-indexeddb/auto';
import { createHash } from 'node:crypto';
import Dexie from 'dexie';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { journalComplet } from './aides-test';
import {
  ajouterJournal,
  base,
  CLE_ANCRE_JOURNAL,
  empreinteEntree,
  enregistrerFiche,
  fermerBase,
  HASH_INITIAL,
  lireJournalRecent,
  NOM_BASE,
  schemaVersion1,
  supprimerBase,
  verifierChaine,
  verifierChaineParTranches,
  verifierJournal,
  type EntreeJournal,
} from './index';

// This installation's local storage, where the journal's anchor lives.
const stockage = new Map<string, string>();
globalThis.localStorage = {
  getItem: (cle: string) => stockage.get(cle) ?? null,
  setItem: (cle: string, valeur: string) => void stockage.set(cle, String(valeur)),
  removeItem: (cle: string) => void stockage.delete(cle),
} as Storage;
const ancre = () => JSON.parse(stockage.get(CLE_ANCRE_JOURNAL) ?? 'null') as { total: number; hash: string } | null;

const DEBUT = Date.UTC(2026, 10, 29, 8, 15);

/** Five entries one second apart, so that editing a millisecond digit keeps the order. */
async function cinqEntrees(): Promise<EntreeJournal[]> {
  vi.useFakeTimers({ toFake: ['Date'] });
  for (let i = 0; i < 5; i++) {
    vi.setSystemTime(DEBUT + i * 1000);
    await ajouterJournal(i === 0 ? 'gerant' : 'caissier', i === 0 ? 'INITIALISATION' : 'CREATION', `cible-${i}`, `details-${i}`);
  }
  vi.useRealTimers();
  return journalComplet();
}

/** Changes one character of a text, whatever it is. */
function altere(texte: string): string {
  const dernier = texte.at(-1) === '1' ? '2' : '1';
  return texte.slice(0, -1) + dernier;
}

beforeEach(supprimerBase);
afterEach(() => vi.useRealTimers());

describe('ajouterJournal', () => {
  it('chains the first entry to 64 zeros over "prev|instant|user|action|target|details"', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(DEBUT);
    const e = await ajouterJournal('gérant', 'INITIALISATION', 'appareil_maitre', 'Quincaillerie Œuvre');
    expect(e.hash_precedent).toBe(HASH_INITIAL);
    expect(e.horodatage).toBe('2026-11-29T08:15:00.000Z');
    const attendu = createHash('sha256')
      .update(`${'0'.repeat(64)}|2026-11-29T08:15:00.000Z|gérant|INITIALISATION|appareil_maitre|Quincaillerie Œuvre`)
      .digest('hex');
    expect(e.hash_courant).toBe(attendu);
    const suivante = await ajouterJournal('gérant', 'MAJ_PARAMETRES', 'structure', 'x');
    expect(suivante.hash_precedent).toBe(e.hash_courant);
    expect(await verifierJournal()).toEqual({ intact: true, total: 2 });
  });

  const UN_AN = 365 * 24 * 3600_000;
  it.each([
    ['the clock goes back', [DEBUT, DEBUT - 60_000, DEBUT - 120_000], [1, 2]],
    ['appends share one millisecond', [DEBUT, DEBUT, DEBUT], undefined],
    ['the clock was a year ahead once, then put right', [DEBUT + UN_AN, DEBUT, DEBUT + 1000], [1]],
  ])('when %s: each entry holds the clock\'s time, the sequence keeps the order, verification shows the steps back', async (_cas, instants, reculs) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const ajoutees: string[] = [];
    for (const instant of instants) {
      vi.setSystemTime(instant);
      ajoutees.push((await ajouterJournal('u', 'CREATION', 'c', 'd')).id);
    }
    const journal = await journalComplet();
    expect(journal.map((e) => e.id)).toEqual(ajoutees);
    expect(journal.map((e) => [e.horodatage, e.sequence])).toEqual(instants.map((t, i) => [new Date(t).toISOString(), i + 1]));
    expect(await verifierJournal()).toEqual({ intact: true, total: 3, ...(reculs ? { horlogeReculee: reculs } : {}) });
    expect((await lireJournalRecent()).map((e) => e.id)).toEqual([...ajoutees].reverse());
  });

  it('adds nothing for a replayed save or a training save', async () => {
    await enregistrerFiche('ventes_quincaillerie', { id: 'a', op_uuid: 'op-1' }, 'u');
    await enregistrerFiche('ventes_quincaillerie', { id: 'a', op_uuid: 'op-1' }, 'u');
    await enregistrerFiche('ventes_quincaillerie', { id: 'b' }, 'u', true);
    expect(await journalComplet()).toHaveLength(1);
  });
});

describe('verifierJournal', () => {
  it('finds an empty journal intact', async () => {
    expect(await verifierJournal()).toEqual({ intact: true, total: 0 });
  });

  it.each(['horodatage', 'utilisateur', 'action', 'cible', 'details', 'hash_precedent', 'hash_courant'] as const)(
    'reports entry k when one character of its %s changes',
    async (champ) => {
      const journal = await cinqEntrees();
      for (const k of [0, 2, 4]) {
        await base().journal.put({ ...journal[k], [champ]: altere(journal[k][champ]) });
        expect(await verifierJournal()).toEqual({ intact: false, total: 5, anomalieIndex: k });
        await base().journal.put(journal[k]);
      }
      expect(await verifierJournal()).toEqual({ intact: true, total: 5 });
    },
  );

  it('reports k+1 when the hash of entry k is altered and recomputed', async () => {
    const journal = await cinqEntrees();
    const { hash_courant: _ancien, ...reste } = journal[2];
    const falsifiee = { ...reste, details: 'falsifié' };
    await base().journal.put({ ...falsifiee, hash_courant: empreinteEntree(falsifiee) });
    expect(await verifierJournal()).toEqual({ intact: false, total: 5, anomalieIndex: 3 });
  });

  it('reports the position of the entry that followed a deleted one', async () => {
    const journal = await cinqEntrees();
    await base().journal.delete(journal[2].id);
    expect(await verifierJournal()).toEqual({ intact: false, total: 4, anomalieIndex: 2 });
  });

  it('gives the same result in slices as in one piece, at every break position', async () => {
    const journal = await cinqEntrees();
    let cessions = 0;
    const ceder = async () => void cessions++;
    expect(await verifierChaineParTranches(journal, 0, ceder)).toEqual(verifierChaine(journal));
    for (const k of [0, 3, 4]) {
      const casse = journal.map((e, i) => (i === k ? { ...e, details: 'x' } : e));
      expect(await verifierChaineParTranches(casse, 0, ceder)).toEqual({ intact: false, total: 5, anomalieIndex: k });
    }
    expect(cessions).toBeGreaterThan(0);
  });
});

it('reads a long journal page by page, each entry once, also across runs of one instant longer than a page', async () => {
  // 2 entries, then 2 500 sharing one instant (over a page boundary), then 2 000 more: the store
  // orders equal instants by id, so the chain is built in that order.
  const instants = [
    ...Array.from({ length: 2 }, (_, i) => DEBUT + i),
    ...Array.from({ length: 2500 }, () => DEBUT + 10),
    ...Array.from({ length: 2000 }, (_, i) => DEBUT + 20 + Math.floor(i / 3)),
  ];
  const brutes = instants.map((t, i) => ({ id: `e-${String(i).padStart(5, '0')}`, horodatage: new Date(t).toISOString(), sequence: i + 1 }));
  let precedent = HASH_INITIAL;
  const entrees: EntreeJournal[] = brutes.map((b) => {
    const sansEmpreinte = { ...b, utilisateur: 'u', action: 'CREATION', cible: 'c', details: 'd', hash_precedent: precedent };
    precedent = empreinteEntree(sansEmpreinte);
    return { ...sansEmpreinte, hash_courant: precedent };
  });
  await base().journal.bulkAdd(entrees);
  expect(await verifierJournal()).toEqual({ intact: true, total: 4502 });
  expect(ancre()).toEqual({ total: 4502, hash: precedent });
  await base().journal.put({ ...entrees[4100], details: 'falsifié' });
  expect(await verifierJournal()).toEqual({ intact: false, total: 4502, anomalieIndex: 4100 });
}, 30_000);

describe('a journal written before entries had a sequence', () => {
  /** Entries as they were stored then: chained over the same fields, ordered by time then id. */
  function anciennes(instants: number[]): EntreeJournal[] {
    let precedent = HASH_INITIAL;
    return instants.map((t, i) => {
      const e = { id: `x-${9 - i}`, horodatage: new Date(t).toISOString(), utilisateur: 'u', action: 'CREATION', cible: `c${i}`, details: 'd', hash_precedent: precedent };
      precedent = empreinteEntree(e);
      return { ...e, hash_courant: precedent };
    });
  }

  it('opens with its entries in their former order, verifies intact, and goes on after its last one', async () => {
    // Stamped a year ahead by the former rule, two of them in the same millisecond (ordered by id).
    const futur = DEBUT + 365 * 24 * 3600_000;
    const rechainees = anciennes([futur, futur + 1, futur + 1]).map((e, i) => (i === 1 ? { ...e, id: 'a' } : e));
    fermerBase();
    const v1 = new Dexie(NOM_BASE);
    v1.version(1).stores(schemaVersion1());
    await v1.table('journal').bulkAdd(rechainees);
    v1.close();

    expect(await verifierJournal()).toEqual({ intact: true, total: 3 });
    expect((await journalComplet()).map((e) => [e.id, e.sequence])).toEqual([[rechainees[0].id, 1], ['a', 2], [rechainees[2].id, 3]]);
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(DEBUT);
    const suivante = await ajouterJournal('u', 'CREATION', 'c', 'd');
    expect([suivante.sequence, suivante.horodatage, suivante.hash_precedent]).toEqual([4, new Date(DEBUT).toISOString(), rechainees[2].hash_courant]);
    expect(await verifierJournal()).toEqual({ intact: true, total: 4, horlogeReculee: [3] });
  });

  it('an entry slipped in without a place in the order is an anomaly', async () => {
    await cinqEntrees();
    const [premiere] = await journalComplet();
    const { sequence: _place, ...sansPlace } = { ...premiere, id: 'intrus' };
    await base().journal.add(sansPlace);
    expect(await verifierJournal()).toEqual({ intact: false, total: 6, anomalieIndex: 5 });
  });
});

describe('the tail anchor', () => {
  it('follows each append', async () => {
    const journal = await cinqEntrees();
    expect(ancre()).toEqual({ total: 5, hash: journal[4].hash_courant });
  });

  it.each([
    ['the last entry', 1, 4],
    ['the last two entries', 2, 3],
    ['all but the first entry', 4, 1],
    ['every entry', 5, 0],
  ])('detects the removal of %s at the first missing position', async (_cas, retirees, index) => {
    const journal = await cinqEntrees();
    await base().journal.bulkDelete(journal.slice(5 - retirees).map((e) => e.id));
    expect(await verifierJournal()).toEqual({ intact: false, total: 5 - retirees, anomalieIndex: index });
  });

  it('detects a chain rewritten from some entry on at the anchored entry', async () => {
    const journal = await cinqEntrees();
    let precedent = journal[1].hash_courant;
    for (const e of journal.slice(2)) {
      const { hash_courant: _ancien, ...reste } = { ...e, hash_precedent: precedent, details: `${e.details} falsifié` };
      precedent = empreinteEntree(reste);
      await base().journal.put({ ...reste, hash_courant: precedent });
    }
    expect(await verifierJournal()).toEqual({ intact: false, total: 5, anomalieIndex: 4 });
  });

  it('raises no alarm when it lags behind (the page stopped between commit and anchor write), and catches up', async () => {
    const journal = await cinqEntrees();
    stockage.set(CLE_ANCRE_JOURNAL, JSON.stringify({ total: 4, hash: journal[3].hash_courant }));
    expect(await verifierJournal()).toEqual({ intact: true, total: 5 });
    expect(ancre()).toEqual({ total: 5, hash: journal[4].hash_courant });
  });

  it.each([
    ['missing', undefined],
    ['not JSON', '{'],
    ['null', 'null'],
    ['without a count', JSON.stringify({ hash: 'a'.repeat(64) })],
    ['with a count of 0', JSON.stringify({ total: 0, hash: 'a'.repeat(64) })],
    ['with a digest that is not one', JSON.stringify({ total: 2, hash: 'zz' })],
  ])('is rebuilt silently from an intact journal when %s', async (_cas, valeur) => {
    const journal = await cinqEntrees();
    if (valeur === undefined) stockage.delete(CLE_ANCRE_JOURNAL);
    else stockage.set(CLE_ANCRE_JOURNAL, valeur);
    expect(await verifierJournal()).toEqual({ intact: true, total: 5 });
    expect(ancre()).toEqual({ total: 5, hash: journal[4].hash_courant });
  });

  it('is written only once the outermost transaction has committed, and not at all when it aborts', async () => {
    await ajouterJournal('u', 'INITIALISATION', 'appareil_maitre', 'Quincaillerie');
    const avant = ancre();
    const db = base();
    const T = 'ventes_quincaillerie';
    await expect(
      db.transaction('rw', [db.tableModule(T), db.journal, db.meta], async () => {
        await enregistrerFiche(T, { id: 'a' }, 'u');
        throw new Error('lot interrompu');
      }),
    ).rejects.toThrow('lot interrompu');
    expect(ancre()).toEqual(avant);
    let pendant: unknown;
    await db.transaction('rw', [db.tableModule(T), db.journal, db.meta], async () => {
      await enregistrerFiche(T, { id: 'a' }, 'u');
      await enregistrerFiche(T, { id: 'b' }, 'u');
      pendant = ancre();
    });
    expect(pendant).toEqual(avant);
    expect(ancre()).toEqual({ total: 3, hash: (await journalComplet())[2].hash_courant });
    expect(await verifierJournal()).toEqual({ intact: true, total: 3 });
  });
});

it('reads the 80 most recent entries, newest first', async () => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(DEBUT);
  for (let i = 0; i < 85; i++) await ajouterJournal('u', 'CREATION', `c${i}`, '');
  const recentes = await lireJournalRecent();
  expect(recentes).toHaveLength(80);
  expect(recentes[0].cible).toBe('c84');
  expect(recentes[79].cible).toBe('c5');
});
