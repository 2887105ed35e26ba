import 'fake-indexeddb/auto';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resumeJournal } from '../app/store/aides-test';
import { base, ecrireMeta, enregistrerFiche, genererExemples, lireFiche, lireMeta, lireTable, supprimerBase } from '../app/store';
import { HoteDouble } from './hoteDouble-test';
import { CLE_INVITATIONS } from './invitationsEquipe';
import { ServiceWifi } from './serviceWifi';

const T = 'ventes_quincaillerie';
let hote: HoteDouble;
let service: ServiceWifi;
let messages: string[];

const upsert = (op: string, id: string, champs: Record<string, unknown> = {}) => ({
  op_uuid: op, type: 'upsert', table: T, utilisateur: 'caisse1', record: { id, op_uuid: op, nom_client: id, ...champs },
});

beforeEach(async () => {
  await supprimerBase();
  hote = new HoteDouble();
  hote.installer();
  service = new ServiceWifi();
  messages = [];
  service.ecouter({ message: (m) => messages.push(m) });
  await service.basculer('patron');
});
afterEach(() => vi.unstubAllGlobals());

describe('switching the service', () => {
  it('starts with a snapshot, journals, and stops', async () => {
    expect(service.statut).toMatchObject({ actif: true, url_base: 'http://192.168.1.5:47820' });
    expect(JSON.parse(hote.publies[0])).toMatchObject({ app_nom: 'ZELVAR Ferrolia', comptes: [], invitations: [], tombstones: [] });
    await service.basculer('patron');
    expect(service.statut.actif).toBe(false);
    expect(messages).toEqual([
      "Partage Wi-Fi local actif sur http://192.168.1.5:47820. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation.",
      'Partage Wi-Fi local arrêté. Aucun appareil secondaire ne peut plus se connecter.',
    ]);
    expect(await resumeJournal()).toEqual([
      'DEMARRAGE_WIFI_LOCAL http://192.168.1.5:47820 actif patron',
      'ARRET_WIFI_LOCAL serveur_lan arrete patron',
    ]);
  });

  it('a start that had to leave the port of the last start says so, with both ports', async () => {
    await service.basculer('patron');
    hote.statut = () => ({ actif: hote.actif, ip: '192.168.1.5', port: 47821, url_base: 'http://192.168.1.5:47821', sessions: [], revision: 1, port_precedent: 47820 });
    await service.basculer('patron');
    expect(service.statut).toMatchObject({ port: 47821, port_precedent: 47820 });
    expect(messages.at(-1)).toBe(
      "Partage Wi-Fi local actif sur http://192.168.1.5:47821. Vos collaborateurs peuvent scanner le QR Code ou ouvrir le lien d'invitation. Le port 47820 utilisé jusqu'ici était occupé : le partage écoute maintenant sur le port 47821. Les liens et QR Codes déjà partagés ne mènent plus ici : partagez de nouveau l'invitation.",
    );
  });

  it('a start error is shown, the status kept, nothing journaled', async () => {
    await service.basculer('patron');
    await supprimerBase();
    hote.echecs.set('demarrer_serveur_wifi', 'Aucun port libre');
    await service.basculer('patron');
    expect(service.statut.actif).toBe(false);
    expect(messages.at(-1)).toBe('Impossible de basculer le serveur Wi-Fi local : Aucun port libre');
    expect(await resumeJournal()).toEqual([]);
  });

  it('without a host only explains', async () => {
    vi.stubGlobal('window', {});
    const seul = new ServiceWifi();
    const vus: string[] = [];
    seul.ecouter({ message: (m) => vus.push(m) });
    await seul.basculer('patron');
    expect(vus[0]).toMatch(/^Le serveur Wi-Fi local intégré s'exécute nativement/);
    expect(seul.statut.actif).toBe(false);
  });
});

describe('the poll', () => {
  it('applies in order under the collaborator, then publishes', async () => {
    hote.file = [upsert('op1', 'a'), upsert('op2', 'a', { quantite: 2 }), { op_uuid: 'op3', type: 'delete', table: T, id: 'b', utilisateur: 'caisse1' }];
    const c = await service.sonder();
    expect(c?.appliquees).toBe(3);
    expect(await lireFiche(T, 'a')).toMatchObject({ version_enregistrement: 2, quantite: 2 });
    expect((await resumeJournal()).slice(1)).toEqual([`CREATION ${T}:a version=1 caisse1`, `MODIFICATION ${T}:a version=2 caisse1`, `SUPPRESSION_GROUPEE ${T} nb=1 caisse1`]);
    expect(JSON.parse(hote.publies.at(-1)!).tables[T]).toHaveLength(1);
    // Acknowledged at the next pull: the host forgets them.
    await service.sonder();
    expect(hote.file).toEqual([]);
  });

  it("a collaborator's sale takes from the stock once, journaled under the collaborator, and its deletion gives it back", async () => {
    await genererExemples('patron');
    const vente = upsert('op-v', 'v1', { numero_facture: 'VEN-9', code_article: 'ART-FRL-001', quantite: 12, statut: 'Payée & Livrée' });
    hote.file = [vente, vente];
    await service.sonder();
    expect(await lireFiche('stocks_quincaillerie', 'ex-module3-1')).toMatchObject({ quantite_stock: 108, version_enregistrement: 2 });
    expect((await resumeJournal()).at(-1)).toBe('MODIFICATION stocks_quincaillerie:ex-module3-1 version=2; Vente VEN-9 : \u221212 caisse1');
    hote.file = [{ op_uuid: 'op-d', type: 'delete', table: T, id: 'v1', utilisateur: 'caisse1' }];
    await service.sonder();
    expect((await lireFiche('stocks_quincaillerie', 'ex-module3-1'))?.quantite_stock).toBe(120);
  });

  describe("a collaborator's document of two lines", () => {
    const ligne = (op: string, id: string, rang: number, article: string, quantite: number, supprimees: string[] = []) =>
      upsert(op, id, { numero_facture: 'VEN-L', code_article: article, quantite, statut: 'Payée & Livrée', lot_document: { id: 'lot-1', total: 2, rang, supprimees } });

    it('is written only once whole, in one go, each line once, the stock moved once and no marker kept', async () => {
      await genererExemples('patron');
      hote.file = [ligne('l1', 'a', 0, 'ART-FRL-001', 10)];
      await service.sonder();
      expect(await lireFiche(T, 'a')).toBeUndefined();
      expect((await lireFiche('stocks_quincaillerie', 'ex-module3-1'))?.quantite_stock).toBe(120);
      // The first line again (a late copy) and then the second: the document lands whole.
      hote.file = [ligne('l1', 'a', 0, 'ART-FRL-001', 10), ligne('l2', 'b', 1, 'ART-FRL-001', 5)];
      await service.sonder();
      expect(await lireFiche(T, 'a')).toMatchObject({ version_enregistrement: 1, quantite: 10 });
      expect(await lireFiche(T, 'b')).not.toHaveProperty('lot_document');
      expect((await lireFiche('stocks_quincaillerie', 'ex-module3-1'))?.quantite_stock).toBe(105);
      const journal = (await resumeJournal()).filter((l) => !l.startsWith('GENERATION') && !l.startsWith('DEMARRAGE'));
      expect(journal).toEqual([
        `CREATION ${T}:a version=1 caisse1`,
        `CREATION ${T}:b version=1 caisse1`,
        'MODIFICATION stocks_quincaillerie:ex-module3-1 version=2; Vente VEN-L : \u221215 caisse1',
      ]);
      // Delivered once more after all: nothing moves again.
      hote.file = [ligne('l2', 'b', 1, 'ART-FRL-001', 5)];
      await service.sonder();
      expect((await lireFiche('stocks_quincaillerie', 'ex-module3-1'))?.quantite_stock).toBe(105);
    });

    it('removing lines needs the delete right: an operator\'s lot that removes one is refused whole', async () => {
      await base().comptes.put({ id: 'c1', identifiant: 'caisse1', role: 'operateur', actif: true });
      await enregistrerFiche(T, { id: 'vieille', numero_facture: 'VEN-L' }, 'patron');
      hote.file = [ligne('m1', 'a', 0, 'ART-FRL-001', 1, ['vieille']), ligne('m2', 'b', 1, 'ART-FRL-001', 1, ['vieille'])];
      await service.sonder();
      expect(await lireFiche(T, 'a')).toBeUndefined();
      expect(await lireFiche(T, 'vieille')).toBeDefined();
      expect(messages.at(-1)).toContain('ignoré');
    });
  });

  it('a re-delivered upsert is skipped even after the owner edited the record; a delete is journaled once', async () => {
    hote.file = [upsert('op1', 'a'), { op_uuid: 'op2', type: 'delete', table: T, id: 'z', utilisateur: 'caisse1' }];
    await service.sonder();
    const editee = await enregistrerFiche(T, { ...(await lireFiche(T, 'a')), op_uuid: 'owner-1', nom_client: 'patron' }, 'patron');
    // A fresh page (acknowledgements lost) gets the same changes again.
    const autre = new ServiceWifi();
    await autre.basculer('patron');
    expect((await autre.sonder())?.appliquees).toBe(0);
    expect(await lireFiche(T, 'a')).toEqual(editee);
    expect((await resumeJournal()).filter((l) => l.startsWith('SUPPRESSION'))).toHaveLength(1);
  });

  it('a failing save is not acknowledged; the rest waits and applies once next time', async () => {
    hote.file = [upsert('op1', 'a'), upsert('op2', 'b'), upsert('op3', 'c')];
    const db = base();
    await db.open();
    let refus = true;
    db.table(T).hook('creating', (_k, obj: { id: string }) => {
      if (refus && obj.id === 'b') throw new Error('disque plein');
    });
    expect((await service.sonder())?.appliquees).toBe(1);
    expect((await lireTable(T)).map((f) => f.id)).toEqual(['a']);
    refus = false;
    expect((await service.sonder())?.appliquees).toBe(2);
    await service.sonder();
    expect(hote.file).toEqual([]);
    expect((await resumeJournal()).filter((l) => l.startsWith('CREATION'))).toHaveLength(3);
  });

  it('acknowledges and reports a table it does not have, skips malformed changes silently', async () => {
    hote.file = [
      { op_uuid: 'op1', type: 'upsert', table: 'clients_inconnus', record: { id: 'x' } },
      { op_uuid: 'op2', type: 'upsert', table: T, record: 'pas un objet' },
      { op_uuid: 'op3', type: 'renommer', table: T, id: 'a' },
      upsert('op4', 'a'),
    ];
    expect((await service.sonder())?.appliquees).toBe(1);
    expect(messages.at(-1)).toBe('Modification Wi-Fi ignorée : table « clients_inconnus » inconnue.');
    await service.sonder();
    expect(hote.file).toEqual([]);
  });

  it('refuses a record carrying a number out of bounds: acknowledged, reported, never stored', async () => {
    hote.file = [upsert('op1', 'a', { prix_unitaire: -1e308 }), upsert('op2', 'b', { quantite: 1e12 + 1 }), upsert('op3', 'c', { prix_unitaire: 999_999_999_999 })];
    expect((await service.sonder())?.appliquees).toBe(1);
    expect((await lireTable(T)).map((f) => f.id)).toEqual(['c']);
    expect(messages.slice(-2)).toEqual([
      'Modification Wi-Fi de caisse1 refusée : Le champ « Prix unitaire » dépasse la limite de ±999\u00A0999\u00A0999\u00A0999.',
      'Modification Wi-Fi de caisse1 refusée : Le champ « Quantité » dépasse la limite de ±999\u00A0999\u00A0999\u00A0999.',
    ]);
    await service.sonder();
    expect(hote.file).toEqual([]);
  });

  it('pull documents of the wrong shape are read piece by piece and never throw', async () => {
    for (const texte of ['pas du json', '[]', JSON.stringify({ mutations: 'x', comptes_maj: [1, 'a'], invitations_maj: {}, sessions: 'y' })]) {
      hote.invoke.mockImplementationOnce(async () => texte);
      await expect(service.sonder()).resolves.not.toThrow();
    }
    hote.file = [upsert('op1', 'a')];
    expect((await service.sonder())?.appliquees).toBe(1);
  });

  it('first-access credentials merge into the account; a revocation made meanwhile survives', async () => {
    await base().comptes.put({ id: 'c1', identifiant: 'caisse1', actif: false, sel_hex: 'old', pin_hash_hex: 'p0', premier_acces: true, role: 'operateur' });
    hote.comptes = [{ id: 'c1', identifiant: 'caisse1', actif: true, sel_hex: 'new', pin_hash_hex: 'p1', mot_de_passe_hash_hex: 'm1', premier_acces: false, role: 'gestionnaire' }, 'x' as never];
    expect((await service.sonder())?.comptes).toBe(true);
    expect(await base().comptes.get('c1')).toEqual({ id: 'c1', identifiant: 'caisse1', actif: false, sel_hex: 'new', pin_hash_hex: 'p1', mot_de_passe_hash_hex: 'm1', premier_acces: false, role: 'operateur' });
    await service.sonder();
    expect(hote.comptes).toBeNull();
  });

  it('statuses from the service move forward; an invitation created since is kept', async () => {
    const i = (code: string, statut: string) => ({ code, collaborateur_id: 'c1', cree_le: `t${code}`, statut });
    await ecrireMeta(CLE_INVITATIONS, [i('3', 'active'), i('2', 'active'), i('1', 'consommee')]);
    hote.invitations = [i('2', 'reservee'), i('1', 'active')];
    await service.sonder();
    expect(((await lireMeta(CLE_INVITATIONS)) as { statut: string }[]).map((x) => x.statut)).toEqual(['active', 'reservee', 'consommee']);
  });

  it('never overlaps: a tick while one runs is skipped', async () => {
    hote.retenir = true;
    const premier = service.sonder();
    await vi.waitFor(() => expect(hote.appels.filter((a) => a === 'tirer_mutations_wifi')).toHaveLength(1));
    expect(await service.sonder()).toBeNull();
    hote.retenir = false;
    hote.relacher();
    expect(await premier).not.toBeNull();
    expect(hote.appels.filter((a) => a === 'tirer_mutations_wifi')).toHaveLength(1);
  });

  it('sends nothing when nothing was pulled and nothing changed here', async () => {
    await service.sonder();
    const avant = hote.publies.length;
    await service.sonder();
    expect(hote.publies.length).toBe(avant);
    await enregistrerFiche(T, { nom_client: 'patron' }, 'patron');
    await service.sonder();
    expect(hote.publies.length).toBe(avant + 1);
  });

  it('publishes each table as a part of its own; publications never overlap, and a failed part leaves nothing open', async () => {
    await enregistrerFiche(T, { nom_client: 'Awa' }, 'patron');
    const avant = hote.publies.length;
    // Two at once: the host holds one publication under way, so the second waits for the first.
    await Promise.all([service.publierMaintenant(), service.publierMaintenant()]);
    expect(hote.publies.length).toBe(avant + 2);
    expect(JSON.parse(hote.publies.at(-1)!).tables[T]).toHaveLength(1);
    expect(hote.appels.filter((a) => a === 'ajouter_partie_wifi').length).toBeGreaterThanOrEqual(10);
    expect(hote.appels).not.toContain('maj_snapshot_wifi');

    hote.echecs.set('ajouter_partie_wifi', 'Partie de publication inattendue : x');
    await expect(service.publierMaintenant()).rejects.toThrow('Partie de publication inattendue : x');
    expect(hote.appels.at(-1)).toBe('abandonner_publication_wifi');
    expect(hote.enParties).toBeNull();
    expect(hote.publies.length).toBe(avant + 2);
    // The next publication goes through.
    await service.publierMaintenant();
    expect(hote.publies.length).toBe(avant + 3);
  });

  it('revoking a device removes it at once and journals the token start', async () => {
    hote.sessions = [{ token: 'abcdef0123456789', identifiant: 'caisse1', device_label: 'iPhone / iPad', nom_complet: 'Awa', role: 'operateur', compte_id: 'c1' }];
    await service.sonder();
    await service.revoquerAppareil(service.statut.sessions[0], 'patron');
    expect(service.statut.sessions).toEqual([]);
    expect(hote.revoques).toEqual(['abcdef0123456789']);
    expect(messages.at(-1)).toBe('Appareil « caisse1 (iPhone / iPad) » déconnecté et révoqué immédiatement.');
    expect((await resumeJournal()).at(-1)).toBe('REVOCATION_APPAREIL_WIFI caisse1 (iPhone / iPad) abcdef0123 patron');
  });
});
