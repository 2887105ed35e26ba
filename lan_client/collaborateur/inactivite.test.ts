import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MESSAGE_INACTIVITE, MESSAGE_RETOUR_APRES_MASQUAGE, surveillerInactivite } from './inactivite';

const MINUTE = 60_000;

describe('idle sign-out', () => {
  let fenetre: EventTarget;
  let doc: EventTarget & { visibilityState: DocumentVisibilityState };
  let expirer: ReturnType<typeof vi.fn<(message: string) => void>>;
  beforeEach(() => {
    vi.useFakeTimers();
    fenetre = new EventTarget();
    doc = Object.assign(new EventTarget(), { visibilityState: 'visible' as DocumentVisibilityState });
    expirer = vi.fn<(message: string) => void>();
  });
  afterEach(() => vi.useRealTimers());

  const cacher = (etat: 'hidden' | 'visible') => {
    doc.visibilityState = etat;
    doc.dispatchEvent(new Event('visibilitychange'));
  };

  it('signs out within a check period after 5 minutes without a press, once', () => {
    surveillerInactivite({ fenetre, document: doc }, expirer);
    vi.advanceTimersByTime(5 * MINUTE - 1);
    expect(expirer).not.toHaveBeenCalled();
    vi.advanceTimersByTime(15_000);
    expect(expirer).toHaveBeenCalledExactlyOnceWith(MESSAGE_INACTIVITE);
    vi.advanceTimersByTime(10 * MINUTE);
    expect(expirer).toHaveBeenCalledTimes(1);
  });

  it.each(['pointerdown', 'keydown'])('a %s keeps the session open', (type) => {
    surveillerInactivite({ fenetre, document: doc }, expirer);
    vi.advanceTimersByTime(4 * MINUTE);
    fenetre.dispatchEvent(new Event(type));
    vi.advanceTimersByTime(4 * MINUTE);
    expect(expirer).not.toHaveBeenCalled();
  });

  it('hidden 6 minutes then shown: closed with its own message at once', () => {
    surveillerInactivite({ fenetre, document: doc }, expirer);
    cacher('hidden');
    // A hidden page's timers may not run: only the clock moves.
    vi.setSystemTime(Date.now() + 6 * MINUTE);
    cacher('visible');
    expect(expirer).toHaveBeenCalledExactlyOnceWith(MESSAGE_RETOUR_APRES_MASQUAGE);
  });

  it('hidden less than 5 minutes: nothing, and the note is cleared', () => {
    surveillerInactivite({ fenetre, document: doc }, expirer);
    cacher('hidden');
    vi.setSystemTime(Date.now() + 2 * MINUTE);
    fenetre.dispatchEvent(new Event('pointerdown'));
    cacher('visible');
    vi.setSystemTime(Date.now() + 4 * MINUTE);
    cacher('visible');
    expect(expirer).not.toHaveBeenCalled();
  });

  it('stops watching when told', () => {
    const arreter = surveillerInactivite({ fenetre, document: doc }, expirer);
    arreter();
    vi.advanceTimersByTime(20 * MINUTE);
    expect(expirer).not.toHaveBeenCalled();
  });
});
