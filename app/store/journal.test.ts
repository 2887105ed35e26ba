import 'fake-indexeddb/auto';
import { createHash } from 'node:crypto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { journalComplet } from './aides-test';
import {
  ajouterJournal,
  base,
  empreinteEntree,
  enregistrerFiche,
  HASH_INITIAL,
  lireJournalRecent,
  supprimerBase,
  verifierJournal,
  type EntreeJournal,
} from './index';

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

  it.each([
    ['the clock goes back', [DEBUT, DEBUT - 60_000, DEBUT - 120_000]],
    ['appends share one millisecond', [DEBUT, DEBUT, DEBUT]],
  ])('keeps append order when %s', async (_cas, instants) => {
    vi.useFakeTimers({ toFake: ['Date'] });
    const ajoutees: string[] = [];
    for (const instant of instants) {
      vi.setSystemTime(instant);
      ajoutees.push((await ajouterJournal('u', 'CREATION', 'c', 'd')).id);
    }
    const journal = await journalComplet();
    expect(journal.map((e) => e.id)).toEqual(ajoutees);
    expect(journal.map((e) => e.horodatage)).toEqual([
      '2026-11-29T08:15:00.000Z',
      '2026-11-29T08:15:00.001Z',
      '2026-11-29T08:15:00.002Z',
    ]);
    expect(await verifierJournal()).toEqual({ intact: true, total: 3 });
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
