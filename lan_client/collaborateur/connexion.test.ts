import { describe, expect, it } from 'vitest';
import { json } from './aides-test';
import { connecter, MESSAGES_REJOINDRE, validerCode, type DemandeConnexion } from './connexion';
import { MESSAGE_PREMIER_ACCES_DETECTE } from './saisie';
import type { ReponseBrute } from './reponse';
import type { Transport } from './service';

const ANDROID = 'Mozilla/5.0 (Linux; Android 14)';

function transport(reponses: Record<string, ReponseBrute>) {
  const appels: { chemin: string; corps?: unknown }[] = [];
  const t: Transport = async (_m, chemin, o = {}) => {
    appels.push({ chemin, corps: o.corps });
    return reponses[chemin.split('?')[0]] ?? { reseau: true };
  };
  return { t, appels };
}

const hacher = async (secret: string, sel: string) => `h(${secret},${sel})`;

const demande = (champs: Partial<DemandeConnexion> = {}): DemandeConnexion => ({
  identifiant: ' Caisse1 ', sel: null, codeAccepte: '', userAgent: ANDROID, pin: '246810', motDePasse: 'initial1', aMotDePasse: true,
  premierAcces: false, nouveauMotDePasse: '', confirmationMotDePasse: '', nouveauPin: '', confirmationPin: '', ...champs,
});

describe('joining with a code', () => {
  it('sends the code with the device label and keeps what the answer says of the account', async () => {
    const { t, appels } = transport({ '/api/wifi/rejoindre': json(200, { ok: true, identifiant: 'caisse1', nom_complet: 'Awa', sel_hex: 'ab', premier_acces: true, a_mot_de_passe: true }) });
    expect(await validerCode(t, '123456', ANDROID)).toEqual({ compte: { identifiant: 'caisse1', nom: 'Awa', sel: 'ab', aMotDePasse: true, premierAcces: true } });
    expect(appels).toEqual([{ chemin: '/api/wifi/rejoindre', corps: { code: '123456', device_label: 'Téléphone / Tablette Android' } }]);
  });

  it.each([
    ['12345', {}, "Saisissez le code d'invitation à 6 chiffres fourni par le Propriétaire."],
    ['123456', { '/api/wifi/rejoindre': json(410, { ok: false, erreur: 'Code expiré.' }) }, 'Code expiré.'],
    ['123456', { '/api/wifi/rejoindre': json(200, { ok: true }) }, MESSAGES_REJOINDRE.codeRefuse],
    ['123456', {}, MESSAGES_REJOINDRE.codeReseau],
  ])('code %s refused', async (code, reponses, erreur) => {
    expect(await validerCode(transport(reponses).t, code, ANDROID)).toEqual({ erreur });
  });
});

describe('signing in', () => {
  const sel = json(200, { ok: true, sel_hex: 'cd', a_mot_de_passe: true, premier_acces: true });

  it('a first access found from the salt stops to show its block, before any digest or sign-in', async () => {
    const { t, appels } = transport({ '/api/wifi/salt': sel });
    expect(await connecter(t, demande(), hacher)).toEqual({ etape: 'refus', erreur: MESSAGE_PREMIER_ACCES_DETECTE, compte: { sel: 'cd', aMotDePasse: true, premierAcces: true } });
    expect(appels.map((a) => a.chemin)).toEqual(['/api/wifi/salt?identifiant=caisse1']);
  });

  it('the salt alone (one answer for every identifier): no password insisted on, the service decides', async () => {
    const { t, appels } = transport({
      '/api/wifi/salt': json(200, { ok: true, sel_hex: 'cd' }),
      '/api/wifi/login': json(200, { ok: true, token: 'j', compte: { id: 'p', identifiant: 'proprietaire' } }),
    });
    expect(await connecter(t, demande({ identifiant: 'proprietaire', motDePasse: '' }), hacher)).toMatchObject({ etape: 'connecte', jeton: 'j' });
    expect(appels[1].corps).toMatchObject({ pin_hash_hex: 'h(246810,cd)', mot_de_passe_hash_hex: '' });
    // Once the salt is known, a later attempt does not insist either.
    const encore = transport({ '/api/wifi/login': json(401, { ok: false, erreur: 'Mot de passe incorrect.' }) });
    expect(await connecter(encore.t, demande({ sel: 'cd', motDePasse: '' }), hacher)).toMatchObject({ erreur: 'Mot de passe incorrect.' });
  });

  it('a first access told by the sign-in (right PIN and password) shows its block', async () => {
    const { t } = transport({
      '/api/wifi/salt': json(200, { ok: true, sel_hex: 'cd' }),
      '/api/wifi/login': json(400, { ok: false, premier_acces: true, erreur: 'Premier accès : …' }),
    });
    expect(await connecter(t, demande(), hacher)).toEqual({ etape: 'refus', erreur: MESSAGE_PREMIER_ACCES_DETECTE, compte: { sel: 'cd', premierAcces: true } });
    const ensuite = transport({ '/api/wifi/login': json(400, { ok: false, premier_acces: true, erreur: 'Premier accès : …' }) });
    expect(await connecter(ensuite.t, demande({ sel: 'cd' }), hacher)).toMatchObject({ compte: { sel: 'cd', premierAcces: true } });
  });

  it('a first access sends the digests under the old salt and the new ones under a fresh salt', async () => {
    const { t, appels } = transport({ '/api/wifi/login': json(200, { ok: true, token: 'j', compte: { id: 'c', identifiant: 'caisse1' } }) });
    const issue = await connecter(t, demande({ sel: 'ab', codeAccepte: '123456', premierAcces: true, nouveauMotDePasse: 'perso-22', confirmationMotDePasse: 'perso-22', nouveauPin: '135790', confirmationPin: '135790' }), hacher);
    expect(issue).toMatchObject({ etape: 'connecte', jeton: 'j' });
    const corps = appels[0].corps as Record<string, string>;
    expect(corps).toMatchObject({ identifiant: 'caisse1', pin_hash_hex: 'h(246810,ab)', mot_de_passe_hash_hex: 'h(initial1,ab)', code_invite: '123456', device_label: 'Téléphone / Tablette Android' });
    expect(corps.nouveau_sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(corps.nouveau_pin_hash_hex).toBe(`h(135790,${corps.nouveau_sel_hex})`);
    expect(corps.nouveau_mdp_hash_hex).toBe(`h(perso-22,${corps.nouveau_sel_hex})`);
  });

  it.each([
    [{ '/api/wifi/login': json(401, { ok: false, erreur: 'Code PIN incorrect.' }) }, 'Code PIN incorrect.'],
    [{ '/api/wifi/login': json(200, { ok: true, token: 'j' }) }, MESSAGES_REJOINDRE.connexionRefusee],
    [{}, MESSAGES_REJOINDRE.connexionReseau],
  ])('a refused or failed sign-in says why', async (reponses, erreur) => {
    expect(await connecter(transport(reponses).t, demande({ sel: 'ab' }), hacher)).toMatchObject({ etape: 'refus', erreur });
  });
});
