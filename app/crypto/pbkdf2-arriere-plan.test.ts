import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DemandePbkdf2, MessagePbkdf2, ReponsePbkdf2 } from './pbkdf2-arriere-plan';
import { pbkdf2Rapide } from './pbkdf2-wasm';

/** Stands in for a module Worker: records what it is sent; the test answers or fails it. */
class FauxTravailleur {
  static crees: FauxTravailleur[] = [];
  recus: MessagePbkdf2[] = [];
  termine = false;
  private ecouteurs: Record<string, ((ev: unknown) => void)[]> = {};
  constructor() {
    FauxTravailleur.crees.push(this);
  }
  addEventListener(type: string, f: (ev: unknown) => void) {
    (this.ecouteurs[type] ??= []).push(f);
  }
  postMessage(m: MessagePbkdf2) {
    this.recus.push(m);
  }
  terminate() {
    this.termine = true;
  }
  repondre(r: ReponsePbkdf2) {
    for (const f of this.ecouteurs.message ?? []) f({ data: r });
  }
  echouer() {
    for (const f of this.ecouteurs.error ?? []) f({ preventDefault() {} });
  }
  get demandes() {
    return this.recus.filter((m): m is DemandePbkdf2 => !('prechauffer' in m));
  }
}

const demande = (n: number): DemandePbkdf2 => ({ secret: new Uint8Array([n]), sel: new Uint8Array([1, 2]), iterations: 3, octets: 32 });
const octets = (n: number) => ({ octets: new Uint8Array([n]) });

let module: typeof import('./pbkdf2-arriere-plan');
beforeEach(async () => {
  FauxTravailleur.crees = [];
  vi.stubGlobal('Worker', FauxTravailleur);
  vi.resetModules(); // the reserve is kept per page: start from an empty one
  module = await import('./pbkdf2-arriere-plan');
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
});

describe('pbkdf2ArrierePlan', () => {
  it('warms two workers ahead, hashes a PIN and a password with them and keeps them for a retry', async () => {
    module.prechaufferPbkdf2();
    module.prechaufferPbkdf2();
    const [a, b] = FauxTravailleur.crees;
    expect(FauxTravailleur.crees).toHaveLength(2);
    expect([a.recus, b.recus]).toEqual([[{ prechauffer: true }], [{ prechauffer: true }]]);

    for (const essai of [1, 2]) {
      const pin = module.pbkdf2ArrierePlan(demande(essai));
      const mdp = module.pbkdf2ArrierePlan(demande(essai + 10));
      // Each worker has one of the two; each answers with the secret's byte.
      expect([a, b].map((t) => t.demandes.length)).toEqual([essai, essai]);
      expect([a.demandes.at(-1)!.secret[0], b.demandes.at(-1)!.secret[0]].sort((x, y) => x - y)).toEqual([essai, essai + 10]);
      for (const t of [b, a]) t.repondre(octets(t.demandes.at(-1)!.secret[0]));
      expect(await Promise.all([pin, mdp])).toEqual([new Uint8Array([essai]), new Uint8Array([essai + 10])]);
    }
    expect(FauxTravailleur.crees).toHaveLength(2);
    expect(a.termine || b.termine).toBe(false);
  });

  it('starts more workers when more digests are asked at once, then keeps only two', async () => {
    module.prechaufferPbkdf2();
    const enCours = [1, 2, 3, 4].map((n) => module.pbkdf2ArrierePlan(demande(n)));
    expect(FauxTravailleur.crees).toHaveLength(4);
    FauxTravailleur.crees.forEach((t, i) => t.repondre(octets(i + 1)));
    expect(await Promise.all(enCours)).toEqual([1, 2, 3, 4].map((n) => new Uint8Array([n])));
    expect(FauxTravailleur.crees.map((t) => t.termine)).toEqual([false, false, true, true]);
  });

  it('passes on a derivation refused by the worker as an error', async () => {
    const refus = module.pbkdf2ArrierePlan(demande(1));
    FauxTravailleur.crees[0].repondre({ erreur: "Nombre d'itérations invalide." });
    await expect(refus).rejects.toThrow("Nombre d'itérations invalide.");
  });

  it('hashes on this thread when the worker fails, with the same bytes, and lets that worker go', async () => {
    module.prechaufferPbkdf2();
    const [a, b] = FauxTravailleur.crees;
    const enCours = module.pbkdf2ArrierePlan(demande(7));
    a.echouer();
    const d = demande(7);
    expect(await enCours).toEqual(await pbkdf2Rapide(d.secret, d.sel, d.iterations, d.octets));
    expect(a.termine).toBe(true);
    module.pbkdf2ArrierePlan(demande(8));
    expect(b.demandes).toEqual([demande(8)]);
  });

  it('lets workers go after ten minutes unused', () => {
    vi.useFakeTimers();
    module.prechaufferPbkdf2();
    vi.advanceTimersByTime(9 * 60_000);
    expect(FauxTravailleur.crees.map((t) => t.termine)).toEqual([false, false]);
    vi.advanceTimersByTime(60_000);
    expect(FauxTravailleur.crees.map((t) => t.termine)).toEqual([true, true]);
    module.pbkdf2ArrierePlan(demande(1));
    expect(FauxTravailleur.crees).toHaveLength(3);
  });
});
