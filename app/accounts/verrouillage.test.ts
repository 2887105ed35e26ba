import { describe, expect, it, vi } from 'vitest';
import { type Horloge, RAISONS_VERROUILLAGE, type SourceEvenements, surveillerSession } from './verrouillage';

/** A manual clock with repeating timers and hand-fired window events. */
function banc() {
  let t = 1_000_000;
  let minuteries: { action: () => void; intervalle: number; prochaine: number }[] = [];
  const activite = new Set<() => void>();
  const visibilite = new Set<(visible: boolean) => void>();
  const horloge: Horloge = {
    maintenant: () => t,
    repeter(action, intervalle) {
      const m = { action, intervalle, prochaine: t + intervalle };
      minuteries.push(m);
      return () => {
        minuteries = minuteries.filter((x) => x !== m);
      };
    },
  };
  const source: SourceEvenements = {
    ecouterActivite: (r) => (activite.add(r), () => activite.delete(r)),
    ecouterVisibilite: (r) => (visibilite.add(r), () => visibilite.delete(r)),
  };
  const verrouiller = vi.fn();
  const arreter = surveillerSession(verrouiller, source, horloge);
  return {
    verrouiller,
    arreter,
    /** Moves time forward, firing each timer at its due instants. */
    avancer(ms: number) {
      const fin = t + ms;
      for (;;) {
        const due = minuteries.filter((m) => m.prochaine <= fin).sort((a, b) => a.prochaine - b.prochaine)[0];
        if (!due) break;
        t = due.prochaine;
        due.prochaine += due.intervalle;
        due.action();
      }
      t = fin;
    },
    presser: () => activite.forEach((r) => r()),
    masquer: () => visibilite.forEach((r) => r(false)),
    montrer: () => visibilite.forEach((r) => r(true)),
    ecouteurs: () => activite.size + visibilite.size + minuteries.length,
  };
}

const MIN = 60_000;

describe('automatic lock', () => {
  it('locks within the 15 s that follow exactly 15 minutes without activity', () => {
    const b = banc();
    b.avancer(15 * MIN - 1);
    expect(b.verrouiller).not.toHaveBeenCalled();
    b.avancer(15_000);
    expect(b.verrouiller).toHaveBeenCalledExactlyOnceWith(RAISONS_VERROUILLAGE.inactivite);
  });

  it('counts idleness from the last pointer or key press', () => {
    const b = banc();
    b.avancer(10 * MIN);
    b.presser();
    b.avancer(14 * MIN);
    expect(b.verrouiller).not.toHaveBeenCalled();
    b.avancer(MIN + 15_000);
    expect(b.verrouiller).toHaveBeenCalledWith(RAISONS_VERROUILLAGE.inactivite);
  });

  it('locks on return after 15 minutes in the background', () => {
    const b = banc();
    b.presser();
    b.masquer();
    b.avancer(15 * MIN);
    // The periodic check may already have fired while hidden; either way the session is locked once.
    b.montrer();
    expect(b.verrouiller).toHaveBeenCalledTimes(1);
  });

  it('locks for the background reason as soon as the page is shown again', () => {
    const b = banc();
    b.avancer(5 * MIN);
    b.masquer();
    for (let i = 0; i < 15 * 4; i++) {
      b.avancer(15_000);
      b.presser(); // a timer-driven press keeps the idle rule quiet; only the background rule can fire
    }
    b.montrer();
    expect(b.verrouiller).toHaveBeenCalledExactlyOnceWith(RAISONS_VERROUILLAGE.arrierePlan);
  });

  it('stays unlocked after 14 minutes hidden, and the return does not reset the idle count', () => {
    const b = banc();
    b.masquer();
    b.avancer(14 * MIN);
    b.montrer();
    expect(b.verrouiller).not.toHaveBeenCalled();
    b.avancer(MIN + 15_000);
    expect(b.verrouiller).toHaveBeenCalledExactlyOnceWith(RAISONS_VERROUILLAGE.inactivite);
  });

  it('removes its listeners and timer when it locks or is stopped', () => {
    const b = banc();
    b.avancer(16 * MIN);
    expect(b.ecouteurs()).toBe(0);
    const c = banc();
    c.arreter();
    c.avancer(30 * MIN);
    expect(c.verrouiller).not.toHaveBeenCalled();
    expect(c.ecouteurs()).toBe(0);
  });
});
