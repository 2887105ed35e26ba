import { describe, expect, it } from 'vitest';
import { accesMiroir, enregistrerDocumentPar, enveloppeCollaborateur, MESSAGES_MIROIR, type SourceMiroir } from './acces';

const MAINTENANT = new Date('2026-03-01T10:00:00.000Z');

function source(reponse: Awaited<ReturnType<SourceMiroir['muter']>>) {
  const envoyes: Parameters<SourceMiroir['muter']>[0][] = [];
  const s: SourceMiroir = {
    table: () => [{ id: 'a', est_formation: false }, { id: 'f', est_formation: true }],
    muter: async (c) => (envoyes.push(c), reponse),
  };
  return { acces: accesMiroir(s, () => MAINTENANT), envoyes };
}

describe("a collaborator's workspace over the mirror", () => {
  it('builds the envelope: a new record gets ids and version 1; an edit its base + 1 and a fresh op_uuid', () => {
    let n = 0;
    const uuid = () => `u${++n}`;
    expect(enveloppeCollaborateur({ nom: 'x' }, undefined, MAINTENANT, uuid)).toEqual({
      nom: 'x', id: 'u1', op_uuid: 'u2', version_enregistrement: 1, cree_le: MAINTENANT.toISOString(), modifie_le: MAINTENANT.toISOString(), est_formation: false,
    });
    expect(enveloppeCollaborateur({ id: 'r', nom: 'y' }, 3, MAINTENANT, uuid)).toMatchObject({ id: 'r', op_uuid: 'u3', version_enregistrement: 4 });
  });

  it('reads the mirror without practice records and sends an edit with its base version', async () => {
    const { acces, envoyes } = source({ ok: true });
    expect(await acces.lire('t')).toEqual([{ id: 'a', est_formation: false }]);
    await acces.enregistrer('t', { id: 'a', nom: 'z' }, 2);
    expect(envoyes).toEqual([expect.objectContaining({ type: 'upsert', table: 't', base_version: 2, record: expect.objectContaining({ id: 'a', version_enregistrement: 3 }) })]);
    await acces.enregistrer('t', { nom: 'neuf' });
    expect('base_version' in envoyes[1]).toBe(false);
  });

  it.each([
    [{ ok: false, conflit: true }, { ok: false, conflit: true, message: MESSAGES_MIROIR.conflit }],
    [{ ok: true, horsLigne: true }, { ok: true, message: MESSAGES_MIROIR.horsLigne }],
    [{ ok: false }, { ok: false, message: MESSAGES_MIROIR.refus }],
    [{ ok: false, message: 'Action refusée pour votre rôle.' }, { ok: false, message: 'Action refusée pour votre rôle.' }],
  ])('maps the answer %j', async (reponse, attendu) => {
    const { acces } = source(reponse);
    expect(await acces.enregistrer('t', { nom: 'x' })).toMatchObject(attendu);
  });

  it('deletes with one change per record and stops at the first refusal', async () => {
    const { acces, envoyes } = source({ ok: false, message: 'Action refusée pour votre rôle.' });
    expect(await acces.supprimer('t', ['a', 'b'])).toEqual({ ok: false, message: 'Action refusée pour votre rôle.' });
    expect(envoyes).toEqual([{ type: 'delete', table: 't', id: 'a' }]);
  });
});

describe("a collaborator's document of several lines", () => {
  const lignes = [{ fiche: { numero_facture: 'V1', quantite: 1 } }, { fiche: { numero_facture: 'V1', quantite: 2 } }];

  it('sends one marked upsert per line, in order, naming its lot, its size, its rank and the lines removed', async () => {
    const { acces, envoyes } = source({ ok: true });
    const r = await acces.enregistrerDocument!('ventes_quincaillerie', { lignes, supprimees: [{ id: 'ancienne', versionBase: 2 }] });
    expect(r.ok).toBe(true);
    expect(envoyes.map((e) => e.type)).toEqual(['upsert', 'upsert']);
    const marques = envoyes.map((e) => e.record!.lot_document as Record<string, unknown>);
    expect(marques.map((m) => [m.total, m.rang, m.supprimees])).toEqual([[2, 0, ['ancienne']], [2, 1, ['ancienne']]]);
    expect(marques[0].id).toBe(marques[1].id);
  });

  it('holds back the later lines once one is refused', async () => {
    let n = 0;
    const envoyes: unknown[] = [];
    const acces = accesMiroir({ table: () => [], muter: async (c) => (envoyes.push(c), ++n === 1 ? { ok: false, conflit: true } : { ok: true }) });
    const r = await acces.enregistrerDocument!('ventes_quincaillerie', { lignes: [...lignes, { fiche: { numero_facture: 'V1', quantite: 3 } }] });
    expect(r).toMatchObject({ ok: false, conflit: true });
    expect(envoyes).toHaveLength(1);
  });

  it('offline, every line is queued and the document reported as waiting', async () => {
    const { acces } = source({ ok: true, horsLigne: true });
    expect(await acces.enregistrerDocument!('ventes_quincaillerie', { lignes })).toMatchObject({ ok: true, message: MESSAGES_MIROIR.horsLigne });
  });

  it('one line and nothing removed goes as the single form sends it, unmarked', async () => {
    const { acces, envoyes } = source({ ok: true });
    await acces.enregistrerDocument!('ventes_quincaillerie', { lignes: [lignes[0]] });
    expect(envoyes[0].record).not.toHaveProperty('lot_document');
  });
});

describe('the single form through the document save', () => {
  it("keeps the mirror's own message (queued offline) for the form to show", async () => {
    const { acces } = source({ ok: true, horsLigne: true, message: 'Hors ligne : opération mise en brouillon local.' });
    const r = await enregistrerDocumentPar(acces, 'ventes_quincaillerie', { lignes: [{ fiche: { nom_client: 'x' } }] });
    expect(r).toMatchObject({ ok: true, message: 'Hors ligne : opération mise en brouillon local.' });
  });
});
