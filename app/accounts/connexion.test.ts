import { describe, expect, it, vi } from 'vitest';
import type { Compte } from './compte';
import { champCompte, MESSAGES_CONNEXION as M, verifierConnexion } from './connexion';
import { hacherSecret } from './secret';

const SEL = '0123456789abcdef0123456789abcdef';
// One iteration keeps the test fast; the digest check itself is what matters here.
const hacherVite = (pin: string, sel: string) => hacherSecret(pin, sel, 1);

async function compte(id: string, identifiant: string, pin: string, actif = true, role = 'proprietaire'): Promise<Compte> {
  return {
    id,
    identifiant,
    nom_affiche: identifiant,
    nom_complet: identifiant,
    role,
    sel_hex: SEL,
    pin_hash_hex: await hacherVite(pin, SEL),
    actif,
    cree_le: '2026-01-01T00:00:00.000Z',
  };
}

describe('PIN check of the lock screen', async () => {
  const comptes = [
    await compte('b', 'Patron', '111111'),
    await compte('a', 'caissiere', '222222', false, 'operateur'),
    await compte('c', 'magasin', '333333', true, 'gestionnaire'),
  ];

  it.each([
    ['empty identifier wins over a bad PIN', '   ', '12', M.identifiantVide],
    ['short PIN wins over an unknown identifier', 'inconnu', '12345', M.pinIncomplet],
    ['letters in the PIN count as incomplete', 'patron', '12a456', M.pinIncomplet],
    ['unknown identifier', 'inconnu', '111111', M.introuvable],
    ['revoked account, even with its right PIN', 'CAISSIERE', '222222', M.revoque],
    ['wrong PIN', 'patron', '111112', M.pinIncorrect],
    ["another account's PIN", 'patron', '333333', M.pinIncorrect],
  ])('%s', async (_cas, identifiant, pin, message) => {
    const r = await verifierConnexion(comptes, identifiant, pin, hacherVite);
    expect(r).toMatchObject({ ok: false, message });
  });

  it('computes no digest before the cheap checks have passed', async () => {
    const hacher = vi.fn(hacherVite);
    for (const [id, pin] of [['', '111111'], ['patron', '1'], ['x', '111111'], ['caissiere', '222222']]) {
      await verifierConnexion(comptes, id, pin, hacher);
    }
    expect(hacher).not.toHaveBeenCalled();
  });

  it('empties the PIN field only after a wrong PIN', async () => {
    expect(await verifierConnexion(comptes, 'patron', '000000', hacherVite)).toMatchObject({ viderPin: true });
    expect(await verifierConnexion(comptes, 'inconnu', '000000', hacherVite)).toMatchObject({ viderPin: false });
  });

  it.each(['patron', ' PATRON ', 'PaTrOn', 'Magasin'])('signs in with the identifier %j in any letter case', async (id) => {
    const pin = id.trim().toLowerCase() === 'patron' ? '111111' : '333333';
    const r = await verifierConnexion(comptes, id, pin, hacherVite);
    expect(r.ok && r.compte.identifiant.toLowerCase()).toBe(id.trim().toLowerCase());
  });

  it('refuses the PIN when the stored salt is damaged', async () => {
    const abime = { ...comptes[0], sel_hex: 'pas-du-tout-hex' };
    await expect(verifierConnexion([abime], 'patron', '111111', hacherVite)).resolves.toMatchObject({
      ok: false,
      message: M.pinIncorrect,
    });
  });
});

describe('account field of the lock screen', async () => {
  const a = await compte('a', 'alpha', '111111');
  const b = await compte('b', 'beta', '111111');
  const c = await compte('c', 'gamma', '111111', false);

  it('offers a list of the active accounts in key order when several are active', () => {
    const champ = champCompte([c, b, a]);
    expect(champ.liste?.map((x) => x.identifiant)).toEqual(['alpha', 'beta']);
    expect(champ.valeurInitiale).toBe('alpha');
  });

  it('starts on the account signed in before the lock while it is active, else on the first active one', () => {
    expect(champCompte([c, b, a], b).valeurInitiale).toBe('beta');
    expect(champCompte([c, { ...b, actif: false }, a], b).valeurInitiale).toBe('alpha');
    expect(champCompte([c, b, a], c).valeurInitiale).toBe('alpha');
    expect(champCompte([c, b, a], null).valeurInitiale).toBe('alpha');
  });

  it('is a text box holding the one active account, or the first account when none is active', () => {
    expect(champCompte([c, b])).toEqual({ liste: null, valeurInitiale: 'beta' });
    expect(champCompte([c])).toEqual({ liste: null, valeurInitiale: 'gamma' });
  });
});
