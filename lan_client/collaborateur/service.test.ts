import { createServer, type IncomingMessage, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { OperationFile } from './operation';
import { demanderSel, envoyerMutation, rejoindre, seDeconnecter, telechargerInstantane, transportFetch, type Transport } from './service';

interface Recue { methode: string; url: string; autorisation: string; corps: unknown }
const recues: Recue[] = [];
let serveur: Server;
let t: Transport;

const lireCorps = (req: IncomingMessage) =>
  new Promise<string>((resolve) => {
    let s = '';
    req.on('data', (c: Buffer) => (s += c.toString()));
    req.on('end', () => resolve(s));
  });

beforeAll(async () => {
  serveur = createServer(async (req, res) => {
    const texte = await lireCorps(req);
    recues.push({ methode: req.method ?? '', url: req.url ?? '', autorisation: req.headers.authorization ?? '', corps: texte ? JSON.parse(texte) : undefined });
    const envoyer = (statut: number, corps: unknown, type = 'application/json; charset=utf-8') => {
      res.writeHead(statut, { 'Content-Type': type });
      res.end(typeof corps === 'string' ? corps : JSON.stringify(corps));
    };
    if (req.url?.startsWith('/api/wifi/salt')) return envoyer(404, { ok: false, erreur: 'Compte introuvable.' });
    if (req.url === '/api/wifi/rejoindre') return envoyer(200, { ok: true, identifiant: 'amina', sel_hex: '00' });
    if (req.url === '/api/wifi/snapshot') return req.headers.authorization === 'Bearer bon' ? envoyer(200, { ok: true, tables: {} }) : envoyer(401, { ok: false, erreur: 'Jeton inconnu.' });
    if (req.url === '/api/wifi/mutate') return envoyer(409, { ok: false, conflit: true, current: { id: 'a' }, revision: 3 });
    if (req.url === '/coupe') return req.socket.destroy();
    envoyer(404, 'Not Found', 'text/plain');
  });
  await new Promise<void>((r) => serveur.listen(0, '127.0.0.1', r));
  t = transportFetch(`http://127.0.0.1:${(serveur.address() as AddressInfo).port}`);
});
afterAll(() => new Promise<void>((r) => serveur.close(() => r())));

describe('service calls over HTTP', () => {
  it('sends the trimmed code and the device label, and returns the JSON', async () => {
    await expect(rejoindre(t, ' 123456 ', 'iPhone / iPad')).resolves.toEqual({ ok: true, identifiant: 'amina', sel_hex: '00' });
    expect(recues.at(-1)).toMatchObject({ methode: 'POST', corps: { code: '123456', device_label: 'iPhone / iPad' } });
  });

  it('asks the salt of the trimmed, lower-cased, encoded identifier and returns a refusal as JSON', async () => {
    await expect(demanderSel(t, '  Ama Ndiaye&x ')).resolves.toEqual({ ok: false, erreur: 'Compte introuvable.' });
    expect(recues.at(-1)?.url).toBe('/api/wifi/salt?identifiant=ama%20ndiaye%26x');
  });

  it('sends the bearer token with the snapshot request and maps a refusal to the end of the session', async () => {
    await expect(telechargerInstantane(t, 'bon')).resolves.toEqual({ ok: true, json: { ok: true, tables: {} } });
    expect(recues.at(-1)).toMatchObject({ autorisation: 'Bearer bon' });
    await expect(telechargerInstantane(t, 'mauvais')).resolves.toEqual({ ok: false, revoque: true, erreur: 'Jeton inconnu.' });
  });

  it('sends a mutation without its author and with force', async () => {
    const op: OperationFile = { op_uuid: 'u1', type: 'delete', table: 'ventes_quincaillerie', id: 'a', cree_le: '2026-03-01T10:00:00.000Z', compte_id: 'c1' };
    await expect(envoyerMutation(t, 'bon', op, true)).resolves.toMatchObject({ issue: 'conflit', revision: 3 });
    expect(recues.at(-1)?.corps).toEqual({ op_uuid: 'u1', type: 'delete', table: 'ventes_quincaillerie', id: 'a', cree_le: '2026-03-01T10:00:00.000Z', force: true });
  });

  it('reads a cut connection and a closed port as the network failing, without throwing', async () => {
    await expect(t('GET', '/coupe')).resolves.toEqual({ reseau: true });
    await expect(transportFetch('http://127.0.0.1:1')('GET', '/api/wifi/info')).resolves.toEqual({ reseau: true });
    await expect(seDeconnecter(transportFetch('http://127.0.0.1:1'), 'x')).resolves.toBeUndefined();
  });
});
