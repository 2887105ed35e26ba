import { describe, expect, it } from 'vitest';
import { resultatInstantane, resultatMutation, type ReponseBrute } from './reponse';
import { json } from './aides-test';


// Answers that are not the service's: they settle nothing and must read as a network failure.
const pasLeService: [string, ReponseBrute][] = [
  ['no network', { reseau: true }],
  ['500 with JSON', json(500, { ok: false, erreur: 'x' })],
  ['502 from a proxy', { statut: 502, typeContenu: 'text/html', corps: '<h1>Bad gateway</h1>' }],
  ['200 HTML from another device', { statut: 200, typeContenu: 'text/html', corps: '<html></html>' }],
  ['401 HTML from another device', { statut: 401, typeContenu: 'text/html', corps: 'Unauthorized' }],
  ['cut body', { statut: 200, typeContenu: 'application/json', corps: '{"ok":tr' }],
  ['JSON list', json(200, [1])],
  ['JSON null', json(200, null)],
];

describe('resultatMutation', () => {
  it.each(pasLeService)('%s → kept queued as offline', (_cas, reponse) => {
    expect(resultatMutation(reponse)).toEqual({ issue: 'horsLigne', erreur: 'Hors ligne : opération mise en attente de synchronisation.' });
  });

  it.each([
    [json(200, { ok: true, record: { id: 'a' } }), { issue: 'accepte', json: { ok: true, record: { id: 'a' } } }],
    [json(200, { ok: true, replay: true }), { issue: 'accepte', json: { ok: true, replay: true } }],
    [json(401, { ok: false, erreur: 'Session révoquée par le Propriétaire.' }), { issue: 'revoque', erreur: 'Session révoquée par le Propriétaire.' }],
    [json(401, {}), { issue: 'revoque', erreur: 'Session révoquée ou expirée.' }],
    [json(403, { ok: false, erreur: 'Suppression réservée.' }), { issue: 'refuse', statut: 403, erreur: 'Suppression réservée.' }],
    [json(403, {}), { issue: 'refuse', statut: 403, erreur: 'Action refusée pour votre rôle.' }],
    [json(409, { ok: false, conflit: true, current: { id: 'a' }, revision: 4 }), { issue: 'conflit', current: { id: 'a' }, revision: 4, erreur: 'Conflit de version.' }],
    // Too many writes for the minute: kept queued, never dropped as refused.
    [json(429, { ok: false, erreur: "Trop d'écritures pour cette session. Réessayez dans 12 secondes." }), { issue: 'horsLigne', erreur: "Trop d'écritures pour cette session. Réessayez dans 12 secondes." }],
    [json(400, { ok: false, erreur: 'Table inconnue.' }), { issue: 'refuse', statut: 400, erreur: 'Table inconnue.' }],
    [json(200, { ok: false }), { issue: 'refuse', statut: 200, erreur: "Action refusée par l'appareil maître." }],
  ])('maps %j', (reponse, attendu) => {
    expect(resultatMutation(reponse)).toEqual(attendu);
  });
});

describe('resultatInstantane', () => {
  it.each(pasLeService)('%s → network failure, the session goes on', (_cas, reponse) => {
    expect(resultatInstantane(reponse)).toEqual({ ok: false, reseau: true, erreur: 'Réseau Wi-Fi temporairement inaccessible.' });
  });

  it.each([
    [json(401, { ok: false, erreur: 'Session révoquée par le Propriétaire.' }), { ok: false, revoque: true, erreur: 'Session révoquée par le Propriétaire.' }],
    [json(403, {}), { ok: false, revoque: true, erreur: 'Session expirée ou révoquée par le Propriétaire.' }],
    [json(400, { ok: false, erreur: 'x' }), { ok: false, reseau: false, erreur: 'x' }],
    [json(200, { ok: true, tables: {} }), { ok: true, json: { ok: true, tables: {} } }],
  ])('maps %j', (reponse, attendu) => {
    expect(resultatInstantane(reponse)).toEqual(attendu);
  });
});
