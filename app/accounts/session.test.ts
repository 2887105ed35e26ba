import { describe, expect, it } from 'vitest';
import type { Compte } from './compte';
import { CLE_SESSION, decisionDemarrage, ecrireSessionUid, effacerSessionUid, lireSessionUid, RAISON_DEMARRAGE } from './session';

const c = (id: string, actif = true) => ({ id, identifiant: id, actif }) as Compte;

describe('start-up decision', () => {
  it('opens the owner set-up when no account exists', () => {
    expect(decisionDemarrage([], 'x')).toEqual({ etat: 'installation' });
  });

  it('keeps the session of an active account named by the session identity', () => {
    expect(decisionDemarrage([c('b'), c('a')], 'b')).toEqual({ etat: 'connecte', compte: c('b') });
  });

  it.each([
    ['no session identity', null],
    ['an unknown identity', 'zz'],
    ['a revoked account', 'r'],
  ])('locks on the first account in key order with %s', (_cas, uid) => {
    expect(decisionDemarrage([c('m'), c('r', false), c('d')], uid)).toEqual({
      etat: 'verrouille',
      compte: c('d'),
      raison: RAISON_DEMARRAGE,
    });
  });
});

describe('session identity', () => {
  it('is written, read and removed under its key, and tolerates a storage that refuses', () => {
    const m = new Map<string, string>();
    const s = { getItem: (k: string) => m.get(k) ?? null, setItem: (k: string, v: string) => void m.set(k, v), removeItem: (k: string) => void m.delete(k) };
    ecrireSessionUid('u1', s);
    expect(m.get(CLE_SESSION)).toBe('u1');
    expect(lireSessionUid(s)).toBe('u1');
    effacerSessionUid(s);
    expect(lireSessionUid(s)).toBeNull();
    const refus = { getItem: () => { throw new Error('x'); }, setItem: () => { throw new Error('x'); }, removeItem: () => { throw new Error('x'); } };
    expect(() => ecrireSessionUid('u', refus)).not.toThrow();
    expect(lireSessionUid(refus)).toBeNull();
  });
});
