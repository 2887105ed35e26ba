import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { resumeJournal } from './aides-test';
import {
  enregistrerFiche,
  enregistrerFichesGroupees,
  ErreurStockage,
  lireFiche,
  lireTable,
  lireTombstones,
  supprimerBase,
  supprimerFiches,
  verifierJournal,
} from './index';
import type { Fiche } from '../definitions/types';

const T = 'catalogue_quincaillerie';

beforeEach(supprimerBase);

function* enLots(fiches: readonly Fiche[], taille: number): Generator<Fiche[]> {
  for (let i = 0; i < fiches.length; i += taille) yield fiches.slice(i, i + taille);
}

const articles = (n: number, debut = 0): Fiche[] =>
  Array.from({ length: n }, (_, i) => ({ code_article: `A-${debut + i}`, prix_achat: debut + i }));

describe('enregistrerFichesGroupees', () => {
  it('saves every lot as the single save would: version 1, one chained CREATION each, the chain intact', async () => {
    await enregistrerFiche(T, { id: 'avant', code_article: 'X' }, 'patron');
    const suivi: number[] = [];
    const bilan = await enregistrerFichesGroupees(T, enLots(articles(600), 250), 'patron', false, (n) => suivi.push(n));
    expect(bilan).toEqual({ creees: 600, modifiees: 0 });
    expect(suivi).toEqual([250, 500, 600]);
    const table = await lireTable(T);
    expect(table).toHaveLength(601);
    expect(table.filter((f) => f.id !== 'avant').every((f) => f.version_enregistrement === 1 && f.est_formation === false)).toBe(true);
    const journal = await resumeJournal();
    expect(journal).toHaveLength(601);
    expect(journal.slice(1).every((l) => /^CREATION catalogue_quincaillerie:\S+ version=1 patron$/.test(l))).toBe(true);
    expect(await verifierJournal()).toEqual({ intact: true, total: 601 });
  });

  it('stores nothing at all when the lots fail part-way: no record, no journal entry, the list read before unchanged', async () => {
    await enregistrerFiche(T, { id: 'avant', code_article: 'X' }, 'patron');
    const avant = await lireTable(T);
    function* casse(): Generator<Fiche[]> {
      yield* enLots(articles(500), 250);
      throw new Error('ligne illisible');
    }
    const erreur = await enregistrerFichesGroupees(T, casse(), 'patron').catch((e: unknown) => e);
    expect(erreur).toBeInstanceOf(ErreurStockage);
    expect((erreur as Error).cause).toEqual(new Error('ligne illisible'));
    expect(await lireTable(T)).toEqual(avant);
    expect(await resumeJournal()).toHaveLength(1);
    expect(await verifierJournal()).toEqual({ intact: true, total: 1 });
  });

  it('updates records named by id as new versions, keeping unsent fields, a repeated id twice, and cancels their tombstones', async () => {
    await enregistrerFiche(T, { id: 'a', code_article: 'A', designation: 'Ciment', prix_achat: 1 }, 'patron');
    await enregistrerFiche(T, { id: 'b', code_article: 'B' }, 'patron');
    await supprimerFiches(T, ['b'], 'patron');
    const bilan = await enregistrerFichesGroupees(T, [[{ id: 'a', prix_achat: 2 }, { id: 'b', code_article: 'B2' }], [{ id: 'a', prix_achat: 3 }]], 'caisse');
    expect(bilan).toEqual({ creees: 1, modifiees: 2 });
    expect(await lireFiche(T, 'a')).toMatchObject({ designation: 'Ciment', prix_achat: 3, version_enregistrement: 3 });
    expect(await lireFiche(T, 'b')).toMatchObject({ code_article: 'B2', version_enregistrement: 1 });
    expect(await lireTombstones()).toEqual([]);
    expect((await resumeJournal()).slice(-3)).toEqual([
      `MODIFICATION ${T}:a version=2 caisse`,
      `CREATION ${T}:b version=1 caisse`,
      `MODIFICATION ${T}:a version=3 caisse`,
    ]);
  });

  it('skips a replayed operation and journals nothing in training', async () => {
    const a = await enregistrerFiche(T, { id: 'a', op_uuid: 'op-1', code_article: 'A' }, 'patron');
    expect(await enregistrerFichesGroupees(T, [[{ id: 'a', op_uuid: 'op-1', code_article: 'changé' }]], 'patron')).toEqual({ creees: 0, modifiees: 0 });
    expect(await lireFiche(T, 'a')).toEqual(a);
    expect(await enregistrerFichesGroupees(T, [articles(3)], 'patron', true)).toEqual({ creees: 3, modifiees: 0 });
    expect((await lireTable(T)).filter((f) => f.est_formation === true)).toHaveLength(3);
    expect(await resumeJournal()).toHaveLength(1);
  });
});
