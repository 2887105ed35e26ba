// @vitest-environment jsdom
import { cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ClientCollaborateur } from '../../../lan_client/collaborateur/client';
import type { FileOperations } from '../../../lan_client/collaborateur/fileDifferee';
import type { Transport } from '../../../lan_client/collaborateur/service';
import { json } from '../../../lan_client/collaborateur/aides-test';
import { useSessionCollaborateur } from './useSessionCollaborateur';

const COMPTE = { id: 'c1', identifiant: 'amina', nom_complet: 'Amina Diallo', role: 'operateur' };

/** A client over a scripted service; `jeton` is what the tab's session storage holds. */
function client(jeton: string | null) {
  const transport = vi.fn<Transport>(async (_methode, chemin) =>
    chemin === '/api/wifi/snapshot' ? json(200, { ok: true, compte: COMPTE, structure: {}, tables: {} }) : json(200, { ok: true }),
  );
  const file: FileOperations = {
    ajouter: async () => undefined,
    lister: async () => [],
    premiere: async () => undefined,
    compter: async () => 0,
    retirer: async () => undefined,
    rebaser: async () => undefined,
    retirerFiche: async () => undefined,
  };
  const c = new ClientCollaborateur({
    transport,
    file,
    jeton: { lire: () => jeton, ecrire: () => undefined, effacer: () => undefined },
    signalerConflits: () => undefined,
    maintenant: () => new Date(),
    nouvelUuid: () => 'x',
  });
  return { c, transport };
}

/** Mounts the session; `etats` holds the state of every drawing, the first one included. */
function monter(c: ClientCollaborateur) {
  const etats: string[] = [];
  const { result } = renderHook(() => {
    const session = useSessionCollaborateur(c);
    etats.push(session.etat);
    return session;
  });
  return { result, etats };
}

afterEach(cleanup);

describe('useSessionCollaborateur at start-up', () => {
  it.each([null, ''])('without a stored token (%j) draws the join screen first, asking nothing', async (jeton) => {
    const { c, transport } = client(jeton);
    const { result, etats } = monter(c);
    expect(etats[0]).toBe('verrouille');
    await new Promise((ok) => setTimeout(ok, 0));
    expect(result.current.etat).toBe('verrouille');
    expect(transport).not.toHaveBeenCalled();
  });

  it('with a stored token shows the loading state until the session is resumed', async () => {
    const { c, transport } = client('bon');
    const { result, etats } = monter(c);
    expect(etats[0]).toBe('chargement');
    await waitFor(() => expect(result.current.etat).toBe('ouvert'));
    expect(result.current.compte?.identifiant).toBe('amina');
    expect(transport).toHaveBeenCalledWith('GET', '/api/wifi/snapshot', { jeton: 'bon' });
  });
});
