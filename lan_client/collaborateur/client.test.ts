import 'fake-indexeddb/auto';
import Dexie from 'dexie';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { FicheStockee } from '../../app/store';
import { FileBrouillons, NOM_BASE_BROUILLONS } from './brouillons';
import { ClientCollaborateur, MESSAGE_AUTRE_INSTALLATION, MESSAGE_CONFLIT, MESSAGE_EN_SUSPENS, MESSAGE_FILE_INDISPONIBLE, MESSAGE_HORS_LIGNE, MESSAGE_RESEAU_DEMARRAGE } from './client';
import type { ConflitWifi } from './rejeu';
import type { ReponseBrute } from './reponse';
import type { OptionsRequete, Transport } from './service';
import { fiche, json, serviceVersionne } from './aides-test';
import { anticiperReprise } from './reprise';

const TABLE = 'ventes_quincaillerie';
const COMPTE = { id: 'c1', identifiant: 'amina', nom_complet: 'Amina Diallo', role: 'operateur' };
const RESEAU: ReponseBrute = { reseau: true };

/** A scripted service: the owner's tables, a switch for the network, and answers by op_uuid. */
function service() {
  const etat = {
    enLigne: true,
    tables: { [TABLE]: [fiche('a')] } as Record<string, FicheStockee[]>,
    reponses: new Map<string, ReponseBrute>(),
    instantane: null as ReponseBrute | null,
    recus: [] as string[],
  };
  const transport: Transport = async (_methode, chemin, options: OptionsRequete = {}) => {
    if (!etat.enLigne) return RESEAU;
    if (chemin === '/api/wifi/snapshot') {
      return etat.instantane ?? (options.jeton === 'bon' ? json(200, { ok: true, compte: COMPTE, structure: {}, tables: etat.tables }) : json(401, { ok: false, erreur: 'Session révoquée par le Propriétaire.' }));
    }
    if (chemin === '/api/wifi/mutate') {
      const m = options.corps as { op_uuid: string; record?: FicheStockee };
      etat.recus.push(m.op_uuid);
      const prevue = etat.reponses.get(m.op_uuid);
      if (prevue) return prevue;
      if (m.record) etat.tables[TABLE] = [m.record, ...etat.tables[TABLE].filter((f) => f.id !== m.record?.id)];
      return json(200, { ok: true, record: m.record });
    }
    return json(200, { ok: true });
  };
  return { etat, transport };
}

let file: FileBrouillons;
let stocke: string | null;
let conflits: ConflitWifi[];
let s: ReturnType<typeof service>;
let client: ClientCollaborateur;
let uuid = 0;

beforeEach(async () => {
  file = new FileBrouillons();
  stocke = 'bon';
  conflits = [];
  s = service();
  client = new ClientCollaborateur({
    transport: s.transport,
    file,
    jeton: { lire: () => stocke, ecrire: (j) => (stocke = j), effacer: () => (stocke = null) },
    signalerConflits: (c) => conflits.push(...c),
    maintenant: () => new Date('2026-03-01T10:00:00Z'),
    nouvelUuid: () => `u${++uuid}`,
  });
  await client.demarrer();
});
afterEach(async () => {
  file.fermer();
  await Dexie.delete(NOM_BASE_BROUILLONS);
});

describe('start-up', () => {
  it('resumes the session from the stored token with the mirror', () => {
    expect(client.compte?.identifiant).toBe('amina');
    expect(client.miroir?.[TABLE]).toEqual([fiche('a')]);
  });

  it('keeps the token when the network is away, and the next loop turn resumes', async () => {
    const c2 = new ClientCollaborateur({ ...clientDeps(), transport: async () => RESEAU });
    await c2.demarrer();
    expect([c2.compte, c2.message, stocke]).toEqual([null, MESSAGE_RESEAU_DEMARRAGE, 'bon']);
  });

  it('removes the token the service refuses and keeps its message', async () => {
    stocke = 'perime';
    const c2 = new ClientCollaborateur(clientDeps());
    await c2.demarrer();
    expect([c2.compte, c2.message, stocke]).toEqual([null, 'Session révoquée par le Propriétaire.', null]);
  });

  describe('with the download the page entry started', () => {
    /** The service's snapshot calls, counted. */
    function compterInstantanes(transport: Transport) {
      const compte = { n: 0 };
      const compteur: Transport = (m, chemin, o) => {
        if (chemin === '/api/wifi/snapshot') compte.n++;
        return transport(m, chemin, o);
      };
      return { compte, compteur };
    }

    it('resumes from it once, with the waiting operations laid over; a later resume asks again', async () => {
      await file.ajouter({ op_uuid: 'op-q', type: 'upsert', table: TABLE, record: fiche('q'), cree_le: '', compte_id: 'c1' });
      const { compte, compteur } = compterInstantanes(s.transport);
      const c2 = new ClientCollaborateur({ ...clientDeps(), transport: compteur, reprise: anticiperReprise(compteur, 'bon') });
      await c2.demarrer();
      expect([compte.n, c2.compte?.identifiant, c2.enAttente]).toEqual([1, 'amina', 1]);
      expect(c2.miroir?.[TABLE].map((f) => f.id)).toEqual(['q', 'a']);
      await c2.demarrer();
      expect(compte.n).toBe(2);
    });

    it('is not used for another token', async () => {
      const { compte, compteur } = compterInstantanes(s.transport);
      const reprise = anticiperReprise(compteur, 'ancien');
      const c2 = new ClientCollaborateur({ ...clientDeps(), transport: compteur, reprise });
      await c2.demarrer();
      expect([compte.n, c2.compte?.identifiant]).toEqual([2, 'amina']);
    });

    it('met no network: the token stays and the next loop turn resumes; refused: the token goes', async () => {
      const horsLigne = new ClientCollaborateur({ ...clientDeps(), reprise: anticiperReprise(async () => RESEAU, 'bon') });
      await horsLigne.demarrer();
      expect([horsLigne.compte, horsLigne.message, stocke]).toEqual([null, MESSAGE_RESEAU_DEMARRAGE, 'bon']);
      await horsLigne.tour();
      expect(horsLigne.compte?.identifiant).toBe('amina');

      const refuse = new ClientCollaborateur({ ...clientDeps(), reprise: anticiperReprise(async () => json(401, { ok: false, erreur: 'Appareil révoqué.' }), 'bon') });
      await refuse.demarrer();
      expect([refuse.compte, refuse.message, stocke]).toEqual([null, 'Appareil révoqué.', null]);
    });
  });

  it('downloads the snapshot through its reader, the other calls through the page', async () => {
    const chemins: string[] = [];
    const page: Transport = (m, chemin, o) => (chemins.push(`page ${chemin}`), s.transport(m, chemin, o));
    const lecteur: Transport = (m, chemin, o) => (chemins.push(`lecteur ${chemin}`), s.transport(m, chemin, o));
    const c2 = new ClientCollaborateur({ ...clientDeps(), transport: page, transportInstantane: lecteur });
    await c2.demarrer();
    await c2.muter({ type: 'upsert', table: TABLE, record: fiche('b') });
    expect(chemins).toEqual(['lecteur /api/wifi/snapshot', 'page /api/wifi/mutate', 'lecteur /api/wifi/snapshot']);
  });

  function clientDeps() {
    return {
      transport: s.transport,
      file,
      jeton: { lire: () => stocke, ecrire: (j: string) => (stocke = j), effacer: () => (stocke = null) },
      signalerConflits: () => undefined,
      maintenant: () => new Date(),
      nouvelUuid: () => 'x',
    };
  }
});

describe('changes', () => {
  it('sends a change online and refreshes the mirror from the service', async () => {
    const r = await client.muter({ type: 'upsert', table: TABLE, record: fiche('b') });
    expect(r).toEqual({ ok: true, record: fiche('b') });
    expect(client.miroir?.[TABLE].map((f) => f.id)).toEqual(['b', 'a']);
  });

  it('offline: the change is committed to the queue, shown in the mirror, and answered as such', async () => {
    s.etat.enLigne = false;
    const r = await client.muter({ type: 'upsert', table: TABLE, record: fiche('b') });
    expect(r).toEqual({ ok: true, horsLigne: true, record: fiche('b'), message: MESSAGE_HORS_LIGNE });
    expect([client.enLigne, client.enAttente]).toEqual([false, 1]);
    expect(client.miroir?.[TABLE].map((f) => f.id)).toEqual(['b', 'a']);
    expect((await file.lister('c1')).map((o) => o.op_uuid)).toEqual(['op-b']);
  });

  it('fails the save, form open, when the queue cannot be written', async () => {
    s.etat.enLigne = false;
    vi.spyOn(file, 'ajouter').mockRejectedValue(new Error('QuotaExceededError'));
    await expect(client.muter({ type: 'upsert', table: TABLE, record: fiche('b') })).resolves.toEqual({ ok: false, message: MESSAGE_FILE_INDISPONIBLE });
  });

  it('while changes wait, a new one goes behind them and the replay delivers all in order', async () => {
    s.etat.enLigne = false;
    await client.muter({ type: 'upsert', table: TABLE, record: fiche('n') });
    s.etat.enLigne = true;
    const r = await client.muter({ type: 'upsert', table: TABLE, record: fiche('n', { op_uuid: 'op-n2', total: 2 }), base_version: 1 });
    expect(r).toMatchObject({ ok: true });
    expect(s.etat.recus).toEqual(['op-n', 'op-n2']);
    expect(client.miroir?.[TABLE][0]).toMatchObject({ id: 'n', total: 2 });
    expect(await file.lister('c1')).toEqual([]);
  });

  it('a 409 hands a conflict item to the dialog', async () => {
    const distant = fiche('a', { version_enregistrement: 4 });
    s.etat.reponses.set('op-a', json(409, { ok: false, conflit: true, current: distant, revision: 9 }));
    const r = await client.muter({ type: 'upsert', table: TABLE, record: fiche('a'), base_version: 1 });
    expect(r).toEqual({ ok: false, conflit: true, message: MESSAGE_CONFLIT });
    expect(conflits).toEqual([{ table: TABLE, id: 'a', local: fiche('a'), distant, source: 'wifi' }]);
  });

  it('a 403 is shown as a refusal and the session goes on', async () => {
    s.etat.reponses.set('u1', json(403, { ok: false, erreur: 'Suppression réservée.' }));
    uuid = 0;
    await expect(client.muter({ type: 'delete', table: TABLE, id: 'a' })).resolves.toEqual({ ok: false, message: 'Suppression réservée.' });
    expect(client.compte).not.toBeNull();
  });

  it('a 401 ends the session and removes the token', async () => {
    s.etat.reponses.set('op-b', json(401, { ok: false, erreur: 'Session révoquée par le Propriétaire.' }));
    await client.muter({ type: 'upsert', table: TABLE, record: fiche('b') });
    expect([client.compte, client.miroir, client.message, stocke]).toEqual([null, null, 'Session révoquée par le Propriétaire.', null]);
  });

  it('a replay refused by the role shows the reason under the banner; the 401 of a replay keeps the queue', async () => {
    s.etat.enLigne = false;
    await client.muter({ type: 'upsert', table: TABLE, record: fiche('b') });
    await client.muter({ type: 'upsert', table: TABLE, record: fiche('c') });
    s.etat.enLigne = true;
    s.etat.reponses.set('op-b', json(403, { ok: false, erreur: 'Action refusée pour votre rôle.' }));
    s.etat.reponses.set('op-c', json(401, { ok: false, erreur: 'Session révoquée par le Propriétaire.' }));
    await client.tour();
    expect(client.message).toBe('Session révoquée par le Propriétaire.');
    expect((await file.lister('c1')).map((o) => o.op_uuid)).toEqual(['op-c']);
  });

  it('a snapshot of the wrong shape keeps the last good mirror and the session', async () => {
    s.etat.instantane = json(200, { ok: true, compte: COMPTE, tables: { [TABLE]: 'cassé' } });
    await client.rafraichir();
    expect(client.miroir?.[TABLE]).toEqual([fiche('a')]);
    expect(client.compte).not.toBeNull();
  });
});

describe('a start-up without network', () => {
  it('keeps the token; the next loop turn resumes the session and sends what waited', async () => {
    // Queued in an earlier session of this tab, before the reload.
    s.etat.enLigne = false;
    await client.muter({ type: 'upsert', table: TABLE, record: fiche('b') });
    const repris = new ClientCollaborateur({
      transport: s.transport,
      file,
      jeton: { lire: () => stocke, ecrire: (j) => (stocke = j), effacer: () => (stocke = null) },
      signalerConflits: () => undefined,
      maintenant: () => new Date(),
      nouvelUuid: () => `v${++uuid}`,
    });
    await repris.demarrer();
    expect([repris.compte, repris.message, stocke]).toEqual([null, MESSAGE_RESEAU_DEMARRAGE, 'bon']);
    s.etat.enLigne = true;
    s.etat.recus = [];
    await repris.tour();
    expect(repris.compte?.identifiant).toBe('amina');
    expect(s.etat.recus).toEqual(['op-b']);
    expect(await file.compter('c1')).toBe(0);
    expect(repris.miroir?.[TABLE].map((f) => f.id)).toEqual(['b', 'a']);
  });
});

describe('settling a version conflict', () => {
  const conflit: ConflitWifi = { table: TABLE, id: 'a', local: fiche('a', { nom_client: 'local' }), distant: fiche('a', { version_enregistrement: 4 }), source: 'wifi' };

  it("keeping the local version forces the phone's latest one over the owner's version with a new op_uuid; the record's queued operations go", async () => {
    s.etat.enLigne = false;
    const derniere = fiche('a', { op_uuid: 'op-a2', nom_client: 'plus récent' });
    await client.muter({ type: 'upsert', table: TABLE, record: derniere });
    s.etat.enLigne = true;
    const corps: unknown[] = [];
    const transport = s.transport;
    s.etat.recus = [];
    (client as unknown as { d: { transport: Transport } }).d.transport = async (m, chemin, o) => {
      if (chemin === '/api/wifi/mutate') corps.push(o?.corps);
      return transport(m, chemin, o);
    };
    await expect(client.resoudreConflit(conflit, 'local')).resolves.toEqual({ resolu: true });
    expect(corps).toEqual([expect.objectContaining({ type: 'upsert', force: true, base_version: 4, record: derniere, op_uuid: expect.stringMatching(/^u\d+$/) })]);
    expect(await file.compter('c1')).toBe(0);
    expect(client.miroir?.[TABLE][0]).toEqual(derniere);
  });

  it('taking the distant version sends nothing; without network keeping the local one fails and the conflict stays', async () => {
    s.etat.recus = [];
    await expect(client.resoudreConflit(conflit, 'distant')).resolves.toEqual({ resolu: true });
    expect(s.etat.recus).toEqual([]);
    s.etat.enLigne = false;
    await expect(client.resoudreConflit(conflit, 'local')).rejects.toThrow('Hors ligne');
  });
});

describe('three edits offline while the owner changes the same sale', () => {
  let v: ReturnType<typeof serviceVersionne>;
  let c: ClientCollaborateur;
  let recus: ConflitWifi[];

  /** A save from the workspace: the record as the mirror shows it, on the version the mirror holds. */
  async function enregistrer(total: number) {
    const affichee = c.miroir?.[TABLE].find((f) => f.id === 's1') as FicheStockee;
    const base = Number(affichee.version_enregistrement);
    return c.muter({ type: 'upsert', table: TABLE, record: { ...affichee, total, op_uuid: `op-${total}`, version_enregistrement: base + 1 }, base_version: base });
  }

  beforeEach(async () => {
    v = serviceVersionne(TABLE, [fiche('s1', { total: 10, version_enregistrement: 10 })]);
    recus = [];
    c = new ClientCollaborateur({
      transport: async (_m, chemin, o) => v.reponse(chemin, o?.corps, COMPTE),
      file,
      jeton: { lire: () => 'bon', ecrire: () => undefined, effacer: () => undefined },
      signalerConflits: (liste) => recus.push(...liste),
      maintenant: () => new Date('2026-03-01T10:00:00Z'),
      nouvelUuid: () => `w${++uuid}`,
    });
    await c.demarrer();
    v.etat.enLigne = false;
    for (const total of [11, 12, 13]) await enregistrer(total);
    v.modifierParProprietaire('s1', { total: 99 });
    v.etat.enLigne = true;
    await c.tour();
  });

  it("the replay overwrites nothing: one conflict shows the phone's latest version against the owner's", () => {
    expect(v.trouver('s1')).toMatchObject({ total: 99, version_enregistrement: 11 });
    expect(v.etat.recues.map((m) => m.op_uuid)).toEqual(['op-11']);
    expect(recus).toHaveLength(1);
    expect([recus[0].local.total, recus[0].distant.total]).toEqual([13, 99]);
    expect(c.enAttente).toBe(3);
  });

  it('"Garder ma version locale" writes the latest local version over the owner\'s, once', async () => {
    await expect(c.resoudreConflit(recus[0], 'local')).resolves.toEqual({ resolu: true });
    expect(v.trouver('s1')).toMatchObject({ total: 13, version_enregistrement: 12 });
    expect(v.etat.recues.slice(1)).toEqual([expect.objectContaining({ force: true, base_version: 11 })]);
    await c.tour();
    expect([await file.compter('c1'), v.etat.recues.length, v.trouver('s1')?.total]).toEqual([0, 2, 13]);
    expect(c.miroir?.[TABLE][0]).toMatchObject({ total: 13 });
  });

  it('"Prendre la version distante" drops the held edits and keeps the owner\'s', async () => {
    await expect(c.resoudreConflit(recus[0], 'distant')).resolves.toEqual({ resolu: true });
    await c.tour();
    expect([await file.compter('c1'), v.etat.recues.length]).toEqual([0, 1]);
    expect(v.trouver('s1')).toMatchObject({ total: 99, version_enregistrement: 11 });
    expect(c.miroir?.[TABLE][0]).toMatchObject({ total: 99 });
  });

  it('an edit made while the choice waits is kept behind it and said so; "Synchroniser" raises the conflict again', async () => {
    const r = await enregistrer(14);
    expect(r).toMatchObject({ ok: true, message: MESSAGE_EN_SUSPENS });
    expect(v.etat.recues).toHaveLength(1);
    await c.tour(true);
    expect(recus.map((x) => x.local.total)).toEqual([13, 14]);
  });
});

describe('a queue made for one owner\'s installation', () => {
  it('is never replayed to a service that says it is another one, and the user is told; back at its own, it goes', async () => {
    const v = serviceVersionne(TABLE, [fiche('s1', { total: 10, version_enregistrement: 10 })]);
    const c = new ClientCollaborateur({
      transport: async (_m, chemin, o) => v.reponse(chemin, o?.corps, COMPTE),
      file,
      jeton: { lire: () => 'bon', ecrire: () => undefined, effacer: () => undefined },
      signalerConflits: () => undefined,
      maintenant: () => new Date('2026-03-01T10:00:00Z'),
      nouvelUuid: () => `i${++uuid}`,
    });
    await c.demarrer();
    expect(c.installation).toBe('installation-a');
    v.etat.enLigne = false;
    await c.muter({ type: 'upsert', table: TABLE, record: fiche('hors-ligne') });
    expect((await file.lister('c1')).map((o) => o.installation)).toEqual(['installation-a']);

    // Another service now answers at that address (the owner's moved to another port).
    v.etat.enLigne = true;
    v.etat.installation = 'installation-b';
    await c.tour();
    expect(v.etat.recues).toEqual([]);
    expect(c.message).toBe(MESSAGE_AUTRE_INSTALLATION(1));
    expect(await file.compter('c1')).toBe(1);
    expect(c.miroir?.[TABLE].map((f) => f.id)).toEqual(['s1']);

    v.etat.installation = 'installation-a';
    await c.tour();
    expect(v.etat.recues.map((m) => m.op_uuid)).toEqual(['op-hors-ligne']);
    expect(await file.compter('c1')).toBe(0);
  });
});
