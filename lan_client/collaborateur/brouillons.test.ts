import 'fake-indexeddb/auto';
import Dexie from 'dexie';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { FileBrouillons, NOM_BASE_BROUILLONS } from './brouillons';
import type { OperationFile } from './operation';
import type { ResultatMutation } from './reponse';
import { RejeuBrouillons, type EnvoiMutation } from './rejeu';
import { fiche } from './aides-test';

const TABLE = 'ventes_quincaillerie';
const op = (n: string, compte_id = 'c1'): OperationFile => ({
  op_uuid: `op-${n}`, type: 'upsert', table: TABLE, record: fiche(n), cree_le: '2026-03-01T10:00:00.000Z', compte_id,
});
const uuids = (ops: readonly OperationFile[]) => ops.map((o) => o.op_uuid);
const accepte: ResultatMutation = { issue: 'accepte', json: { ok: true } };
const horsLigne: ResultatMutation = { issue: 'horsLigne', erreur: 'Hors ligne : opération mise en attente de synchronisation.' };

/** A transport answering from a table by op_uuid (accepted otherwise) and noting what was sent. */
function transport(reponses: Record<string, ResultatMutation> = {}, pendant?: (o: OperationFile) => Promise<void>) {
  const envoyees: string[] = [];
  const envoyer: EnvoiMutation = async (o, force) => {
    expect(force).toBe(false);
    envoyees.push(o.op_uuid);
    await pendant?.(o);
    return reponses[o.op_uuid] ?? accepte;
  };
  return { envoyer, envoyees };
}

let file: FileBrouillons;
let rejeu: RejeuBrouillons;
beforeEach(() => {
  file = new FileBrouillons();
  rejeu = new RejeuBrouillons(file);
});
afterEach(async () => {
  file.fermer();
  await Dexie.delete(NOM_BASE_BROUILLONS);
});

async function remplir(...ops: OperationFile[]) {
  for (const o of ops) await file.ajouter(o);
}

describe('offline queue', () => {
  it('keeps a saved operation on disk with strict durability, across a reopening', async () => {
    expect(file.options.chromeTransactionDurability).toBe('strict');
    await remplir(op('a'), op('b'));
    file.fermer();
    const rouverte = new FileBrouillons();
    expect(await rouverte.lister('c1')).toEqual([op('a'), op('b')]);
    expect(await rouverte.compter('c1')).toBe(2);
    rouverte.fermer();
  });

  it('puts a retried save (same op_uuid) where it stands instead of queueing it twice', async () => {
    await remplir(op('a'), op('b'));
    await file.ajouter({ ...op('a'), record: fiche('a', { total: 9 }) });
    expect(await file.lister('c1')).toEqual([{ ...op('a'), record: fiche('a', { total: 9 }) }, op('b')]);
  });

  it("removes one record's operations of one account", async () => {
    await remplir(op('a'), op('b'), op('a2'), { ...op('x', 'c2'), record: fiche('a') });
    await file.ajouter({ op_uuid: 'del', type: 'delete', table: TABLE, id: 'a', cree_le: '', compte_id: 'c1' });
    await file.retirerFiche('c1', TABLE, 'a');
    expect(uuids(await file.lister('c1'))).toEqual(['op-b', 'op-a2']);
    expect(uuids(await file.lister('c2'))).toEqual(['op-x']);
  });
});

describe('base versions', () => {
  const edition = (n: string, base: number, total: number): OperationFile => ({ ...op(n), record: fiche('s1', { op_uuid: `op-${n}`, total }), base_version: base });

  it("an edit queued behind another of the same record keeps the base the service confirmed, not the phone's unsent version", async () => {
    await remplir(edition('1', 10, 11), edition('2', 11, 12), op('b'), edition('3', 12, 13));
    expect((await file.lister('c1')).map((o) => o.base_version)).toEqual([10, 10, undefined, 10]);
  });

  it('after the service accepted an edit, the later ones are sent (and kept) on the version it gave', async () => {
    await remplir(edition('1', 10, 11), edition('2', 11, 12), edition('3', 12, 13));
    const bases: (number | undefined)[] = [];
    const bilan = await rejeu.rejouer('c1', async (o) => {
      bases.push(o.base_version);
      if (o.op_uuid === 'op-3') return horsLigne;
      return { issue: 'accepte', json: { ok: true, record: { ...o.record, version_enregistrement: (o.base_version ?? 0) + 1 } } };
    });
    expect([bases, bilan.livrees]).toEqual([[10, 11, 12], 2]);
    // Cut before the last one: it waits on the version the service confirmed for the one before.
    expect(await file.lister('c1')).toEqual([{ ...edition('3', 12, 13), base_version: 12 }]);
  });

  it("a 409 whose current record is this replay's own earlier change (a repeat, answered without record) is sent again on it", async () => {
    await remplir(edition('1', 10, 11), edition('2', 11, 12));
    const propre = fiche('s1', { op_uuid: 'op-1', total: 11, version_enregistrement: 11 });
    const bases: (number | undefined)[] = [];
    const bilan = await rejeu.rejouer('c1', async (o) => {
      bases.push(o.base_version);
      if (o.op_uuid === 'op-1') return { issue: 'accepte', json: { ok: true, idempotent: true } };
      if (o.base_version !== 11) return { issue: 'conflit', current: propre, revision: 3, erreur: 'Conflit de version.' };
      return accepte;
    });
    expect([bases, bilan.livrees, bilan.conflits]).toEqual([[10, 10, 11], 2, []]);
    expect(await file.lister('c1')).toEqual([]);
  });
});

describe('replay', () => {
  it('sends the operations in the order they were made and empties the queue', async () => {
    await remplir(op('a'), op('b'), op('c'));
    const t = transport();
    const bilan = await rejeu.rejouer('c1', t.envoyer);
    expect(t.envoyees).toEqual(['op-a', 'op-b', 'op-c']);
    expect(bilan).toMatchObject({ livrees: 3, horsLigne: false, revoque: null, refus: [], conflits: [] });
    expect(await file.lister('c1')).toEqual([]);
  });

  it('three offline, the network fails again on the second: the first is delivered, the others wait in order', async () => {
    await remplir(op('a'), op('b'), op('c'));
    const t = transport({ 'op-b': horsLigne });
    const bilan = await rejeu.rejouer('c1', t.envoyer);
    expect(t.envoyees).toEqual(['op-a', 'op-b']);
    expect(bilan).toMatchObject({ livrees: 1, horsLigne: true });
    expect(uuids(await file.lister('c1'))).toEqual(['op-b', 'op-c']);
  });

  it('a transport that throws counts as the network failing', async () => {
    await remplir(op('a'));
    const bilan = await rejeu.rejouer('c1', async () => {
      throw new TypeError('Failed to fetch');
    });
    expect(bilan.horsLigne).toBe(true);
    expect(uuids(await file.lister('c1'))).toEqual(['op-a']);
  });

  it('drops an operation refused by the role (403), reports why, and goes on', async () => {
    await remplir(op('a'), op('b'));
    const t = transport({ 'op-a': { issue: 'refuse', statut: 403, erreur: 'Suppression réservée au Gestionnaire.' } });
    const bilan = await rejeu.rejouer('c1', t.envoyer);
    expect(bilan).toMatchObject({ livrees: 1, refus: ['Suppression réservée au Gestionnaire.'], revoque: null });
    expect(await file.lister('c1')).toEqual([]);
  });

  it('turns a 409 into a conflict item for the dialog and holds that record back, queued, until it is settled', async () => {
    const a2 = { ...op('a2'), record: fiche('a', { op_uuid: 'op-a2', total: 12 }), base_version: 1 };
    const a3 = { ...op('a3'), record: fiche('a', { op_uuid: 'op-a3', total: 13 }), base_version: 1 };
    await remplir(op('a'), a2, op('b'), a3);
    const distant = fiche('a', { total: 5, version_enregistrement: 4 });
    const t = transport({ 'op-a': { issue: 'conflit', current: distant, revision: 12, erreur: 'Conflit de version.' } });
    const bilan = await rejeu.rejouer('c1', t.envoyer);
    // The dialog shows the phone's latest version of the record; its later changes were not sent.
    expect(bilan.conflits).toEqual([{ table: TABLE, id: 'a', local: a3.record, distant, source: 'wifi' }]);
    expect([t.envoyees, bilan.livrees]).toEqual([['op-a', 'op-b'], 1]);
    expect(uuids(await file.lister('c1'))).toEqual(['op-a', 'op-a2', 'op-a3']);
    // While the choice waits, later replays send nothing of that record and raise no new conflict.
    await file.ajouter(op('c'));
    const suivant = await rejeu.rejouer('c1', t.envoyer);
    expect([t.envoyees.slice(2), suivant.conflits]).toEqual([['op-c'], []]);
    rejeu.leverTout();
    expect((await rejeu.rejouer('c1', t.envoyer)).conflits).toHaveLength(1);
    expect(t.envoyees.slice(3)).toEqual(['op-a']);
  });

  it('a 409 without a usable current record is reported as a refusal', async () => {
    await remplir(op('a'));
    const t = transport({ 'op-a': { issue: 'conflit', current: null, revision: 1, erreur: 'Conflit de version.' } });
    expect(await rejeu.rejouer('c1', t.envoyer)).toMatchObject({ conflits: [], refus: ['Conflit de version.'] });
  });

  it('stops at a 401 and leaves the whole queue for a later session', async () => {
    await remplir(op('a'), op('b'), op('c'));
    const t = transport({ 'op-b': { issue: 'revoque', erreur: 'Session révoquée par le Propriétaire.' } });
    const bilan = await rejeu.rejouer('c1', t.envoyer);
    expect(bilan).toMatchObject({ livrees: 1, revoque: 'Session révoquée par le Propriétaire.' });
    expect(t.envoyees).toEqual(['op-a', 'op-b']);
    expect(uuids(await file.lister('c1'))).toEqual(['op-b', 'op-c']);
  });

  it('keeps a change made while the replay runs, behind the others', async () => {
    await remplir(op('a'), op('b'), op('c'));
    const t = transport({ 'op-b': horsLigne }, async (o) => {
      if (o.op_uuid === 'op-a') await file.ajouter(op('d'));
    });
    await rejeu.rejouer('c1', t.envoyer);
    expect(uuids(await file.lister('c1'))).toEqual(['op-b', 'op-c', 'op-d']);
  });

  it('sends a change made while the replay runs in the same replay, after the others', async () => {
    await remplir(op('a'), op('b'));
    const t = transport({}, async (o) => {
      if (o.op_uuid === 'op-b') await file.ajouter(op('c'));
    });
    expect((await rejeu.rejouer('c1', t.envoyer)).livrees).toBe(3);
    expect(t.envoyees).toEqual(['op-a', 'op-b', 'op-c']);
  });

  it("sends only the signed-in account's operations; another account's wait for their author", async () => {
    await remplir(op('a'), op('x', 'c2'), op('b'), op('y', 'c2'));
    const t = transport();
    await rejeu.rejouer('c1', t.envoyer);
    expect(t.envoyees).toEqual(['op-a', 'op-b']);
    expect(uuids(await file.lister('c2'))).toEqual(['op-x', 'op-y']);
  });

  it('runs one replay at a time: a second call joins the first and nothing is sent twice', async () => {
    await remplir(op('a'), op('b'), op('c'));
    const t = transport({}, () => new Promise((r) => setTimeout(r, 5)));
    const [un, deux] = await Promise.all([rejeu.rejouer('c1', t.envoyer), rejeu.rejouer('c1', t.envoyer)]);
    expect(t.envoyees).toEqual(['op-a', 'op-b', 'op-c']);
    expect(un).toBe(deux);
  });
});
