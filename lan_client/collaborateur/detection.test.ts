import { describe, expect, it, vi } from 'vitest';
import { detecterCollaborateur, indicesPage } from './detection';
import type { ReponseBrute } from './reponse';
import { json } from './aides-test';

const INFO = { ok: true, mode_principal: true, app_nom: 'Ferrolia', app_version: '1.0.0', structure_nom: 'Quincaillerie du Port', revision: 7 };

describe('detecterCollaborateur', () => {
  it.each([
    ['the desktop window', 'http://127.0.0.1:47820/', true, true],
    ['an ordinary page without the meta tag', 'http://exemple.test/', false, false],
    ['a file', 'file:///home/u/index.html', false, false],
  ])('decides without asking Info in %s: owner application', async (_cas, adresse, meta, application) => {
    const demanderInfo = vi.fn<() => Promise<ReponseBrute>>();
    const r = await detecterCollaborateur(indicesPage(adresse, meta, application), demanderInfo);
    expect(r.estSecondaire).toBe(false);
    expect(demanderInfo).not.toHaveBeenCalled();
  });

  const reseau: ReponseBrute = { reseau: true };
  const html: ReponseBrute = { statut: 200, typeContenu: 'text/html; charset=utf-8', corps: '<html></html>' };
  const introuvable: ReponseBrute = { statut: 404, typeContenu: 'text/plain', corps: 'Not Found' };
  // [page, meta tag, Info answer, collaborator?]
  it.each([
    ['meta only', 'http://192.168.1.10:47820/', true, json(200, INFO), true],
    ['meta only', 'http://192.168.1.10:47820/', true, json(200, { ok: true }), false],
    ['meta only', 'http://192.168.1.10:47820/', true, html, false],
    ['meta only', 'http://192.168.1.10:47820/', true, introuvable, false],
    ['meta only', 'http://192.168.1.10:47820/', true, reseau, false],
    ['join path', 'http://192.168.1.10:47820/rejoindre-equipe', false, json(200, INFO), true],
    ['join path', 'http://192.168.1.10:47820/rejoindre-equipe', false, json(200, { ok: true }), true],
    ['join path', 'http://192.168.1.10:47820/rejoindre-equipe', false, html, false],
    ['join path', 'http://192.168.1.10:47820/rejoindre-equipe', false, introuvable, true],
    ['join path', 'http://192.168.1.10:47820/rejoindre-equipe', false, reseau, true],
    ['invite', 'http://192.168.1.10:47820/?invite=123456', false, json(200, { ok: true }), true],
    ['invite', 'http://192.168.1.10:47820/?invite=123456', false, html, false],
    ['invite', 'http://192.168.1.10:47820/?invite=123456', false, introuvable, true],
    ['invite', 'http://192.168.1.10:47820/?invite=123456', false, reseau, true],
    ['empty invite', 'http://192.168.1.10:47820/?invite=%20', false, reseau, false],
    ['invite, JSON not parsable', 'http://192.168.1.10:47820/?invite=1', false, { statut: 200, typeContenu: 'application/json', corps: '{' }, true],
  ] as const)('%s with Info answering %j → collaborator %s', async (_cas, adresse, meta, reponse, attendu) => {
    const r = await detecterCollaborateur(indicesPage(adresse, meta, false), async () => reponse);
    expect(r.estSecondaire).toBe(attendu);
  });

  it('asks Info inside an application when an invitation is opened there', async () => {
    const r = await detecterCollaborateur(indicesPage('http://x/rejoindre-equipe?invite=%20654321%20', false, true), async () => reseau);
    expect(r).toEqual({ estSecondaire: true, app_nom: '', app_version: '', structure_nom: '', revision: null, inviteParam: '654321' });
  });

  it("keeps Info's names and revision with the invite value", async () => {
    const r = await detecterCollaborateur(indicesPage('http://192.168.1.10:47820/rejoindre-equipe?invite=12ab34567', true, false), async () => json(200, INFO));
    expect(r).toEqual({ estSecondaire: true, app_nom: 'Ferrolia', app_version: '1.0.0', structure_nom: 'Quincaillerie du Port', revision: 7, inviteParam: '12ab34567' });
  });
});
