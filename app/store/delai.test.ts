import 'fake-indexeddb/auto';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import { DELAI_ECRITURE_MS, MESSAGE_BASE_MUETTE } from './delai';
import { base, enregistrerFiche, ErreurStockage, lireFiche, supprimerBase } from './index';

const T = 'ventes_quincaillerie';

beforeEach(supprimerBase);
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

it('a save the database never answers fails after the delay, and the next save opens a fresh handle', async () => {
  const muette = base();
  vi.spyOn(muette, 'transaction').mockReturnValue(new Promise(() => undefined) as never);
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
  const attente = enregistrerFiche(T, { nom_client: 'Perdue' }, 'gerant');
  const resultat = attente.then(
    () => 'enregistrée',
    (e: unknown) => e,
  );
  await vi.advanceTimersByTimeAsync(DELAI_ECRITURE_MS - 1);
  expect(await Promise.race([resultat, Promise.resolve('en attente')])).toBe('en attente');
  await vi.advanceTimersByTimeAsync(1);
  const erreur = await resultat;
  expect(erreur).toBeInstanceOf(ErreurStockage);
  expect((erreur as Error).message).toBe(MESSAGE_BASE_MUETTE);
  vi.useRealTimers();

  expect(base()).not.toBe(muette);
  const suivante = await enregistrerFiche(T, { nom_client: 'Suivante' }, 'gerant');
  expect(await lireFiche(T, suivante.id)).toMatchObject({ nom_client: 'Suivante' });
});

it('a store failure within the delay is reported as it is, without waiting', async () => {
  vi.spyOn(base(), 'transaction').mockRejectedValue(Object.assign(new Error('x'), { name: 'QuotaExceededError' }));
  await expect(enregistrerFiche(T, { nom_client: 'A' }, 'gerant')).rejects.toThrow('Espace disque insuffisant : libérez de la place puis réessayez.');
});
