// @vitest-environment jsdom
import { cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Compte } from '../../../app/accounts';

const lectures = vi.hoisted(() => ({ comptes: vi.fn(), profil: vi.fn(), compteurs: vi.fn() }));
vi.mock('../../../app/accounts', async (original) => ({
  ...(await original<typeof import('../../../app/accounts')>()),
  lireComptesInstallation: lectures.comptes,
  lireProfil: lectures.profil,
}));

vi.mock('../accueil/lireCompteurs', async (original) => ({
  ...(await original<typeof import('../accueil/lireCompteurs')>()),
  lireCompteurs: lectures.compteurs,
}));

const PROPRIETAIRE: Compte = {
  id: 'c1',
  identifiant: 'patron',
  nom_affiche: 'Patron',
  nom_complet: 'Patron',
  role: 'proprietaire',
  sel_hex: '00',
  pin_hash_hex: '00',
  actif: true,
  cree_le: '2026-01-01T00:00:00.000Z',
};
const PROFIL = { nomOrganisme: 'Quincaillerie du Port' };

/** A fresh page: the start-up module state is new and the given reads are anticipated like main.tsx does. */
async function demarrer() {
  vi.resetModules();
  const lecture = await import('./lectureDemarrage');
  const { useSessionProprietaire } = await import('./useSessionProprietaire');
  const reads = lecture.anticiperLectureDemarrage();
  /** Mounts the page's session; `etats` holds the state of every render, the first one included. */
  const monter = () => {
    const etats: string[] = [];
    const { result } = renderHook(() => {
      const s = useSessionProprietaire();
      etats.push(s.etat);
      return s;
    });
    return { result, etats };
  };
  return { reads, monter };
}

beforeEach(() => {
  sessionStorage.clear();
  lectures.profil.mockResolvedValue(PROFIL);
  lectures.compteurs.mockResolvedValue({ module1: 7 });
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('start-up of the owner page', () => {
  it.each([
    ['with accounts', [PROPRIETAIRE], 'verrouille'],
    ['without any account', [], 'installation'],
  ])('reads finished before the first render decide it directly (%s)', async (_cas, comptes, attendu) => {
    lectures.comptes.mockResolvedValue(comptes);
    const { reads, monter } = await demarrer();
    await reads;
    const { result, etats } = monter();
    expect(etats[0]).toBe(attendu);
    expect(result.current.comptes).toEqual(comptes);
    expect(result.current.profil).toMatchObject(PROFIL);
    expect(lectures.comptes).toHaveBeenCalledTimes(1);
  });

  it('an open session goes straight to the home screen, which counts once it is up', async () => {
    lectures.comptes.mockResolvedValue([PROPRIETAIRE]);
    const { reads, monter } = await demarrer();
    const { ecrireSessionUid } = await import('../../../app/accounts');
    ecrireSessionUid('c1');
    await reads;
    const { result, etats } = monter();
    expect(etats[0]).toBe('ouvert');
    expect(result.current.compte?.id).toBe('c1');
    await waitFor(() => expect(result.current.compteurs).toEqual({ module1: 7 }));
  });

  it('reads still running show the loading state, then the lock screen', async () => {
    let finir!: (c: Compte[]) => void;
    lectures.comptes.mockReturnValue(new Promise((ok) => (finir = ok)));
    const { monter } = await demarrer();
    const { result } = monter();
    expect(result.current.etat).toBe('chargement');
    finir([PROPRIETAIRE]);
    await waitFor(() => expect(result.current.etat).toBe('verrouille'));
    expect(result.current.compte?.id).toBe('c1');
  });

  it('a database that cannot be read is reported under the loading text', async () => {
    lectures.comptes.mockRejectedValue(new Error('base fermée'));
    const { reads, monter } = await demarrer();
    await reads;
    const { result } = monter();
    await waitFor(() => expect(result.current.erreurDemarrage).toBe('Impossible de lire la base locale : base fermée'));
    expect(result.current.etat).toBe('chargement');
  });
});
