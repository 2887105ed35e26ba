import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { MessageDuMoteur } from './protocole';

/** A worker that answers nothing by itself: the test ends each document when it wants. */
class FauxMoteur {
  static tous: FauxMoteur[] = [];
  onmessage: ((e: MessageEvent<MessageDuMoteur>) => void) | null = null;
  onerror: ((e: ErrorEvent) => void) | null = null;
  onmessageerror: (() => void) | null = null;
  recus: unknown[] = [];
  termine = false;
  constructor() {
    FauxMoteur.tous.push(this);
  }
  postMessage(m: unknown) {
    this.recus.push(m);
  }
  terminate() {
    this.termine = true;
  }
  finir(id: number) {
    this.onmessage?.({ data: { id, type: 'fin', pdf: new Blob(['%PDF']) } } as MessageEvent<MessageDuMoteur>);
  }
}

const demande = { description: { content: [] } } as never;

describe('the PDF worker is ended once quiet', () => {
  let rendu: typeof import('./rendu');
  beforeEach(async () => {
    vi.useFakeTimers();
    vi.stubGlobal('Worker', FauxMoteur);
    FauxMoteur.tous = [];
    vi.resetModules();
    rendu = await import('./rendu');
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it('ends the worker REPOS_MOTEUR_MS after the last document, and the next document starts a new one', async () => {
    const premier = rendu.rendrePdf(demande);
    const moteur = FauxMoteur.tous[0]!;
    moteur.finir(1);
    await expect(premier).resolves.toMatchObject({ ok: true });
    vi.advanceTimersByTime(rendu.REPOS_MOTEUR_MS - 1);
    expect(moteur.termine).toBe(false);
    vi.advanceTimersByTime(1);
    expect(moteur.termine).toBe(true);

    const second = rendu.rendrePdf(demande);
    expect(FauxMoteur.tous).toHaveLength(2);
    FauxMoteur.tous[1]!.finir(2);
    await expect(second).resolves.toMatchObject({ ok: true });
  });

  it('keeps the worker while a document is pending, however long it takes, and counts again from each use', async () => {
    const long = rendu.rendrePdf(demande);
    const moteur = FauxMoteur.tous[0]!;
    vi.advanceTimersByTime(rendu.REPOS_MOTEUR_MS * 5);
    expect(moteur.termine).toBe(false);
    moteur.finir(1);
    await long;
    vi.advanceTimersByTime(rendu.REPOS_MOTEUR_MS / 2);
    rendu.preparerMoteur(); // the user shows PDF buttons again
    vi.advanceTimersByTime(rendu.REPOS_MOTEUR_MS - 1);
    expect(moteur.termine).toBe(false);
    expect(FauxMoteur.tous).toHaveLength(1);
    vi.advanceTimersByTime(1);
    expect(moteur.termine).toBe(true);
  });
});
