// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { permissionsRole, PROFIL_DEFAUT } from '../../../app/accounts';
import { ContexteSession, type SessionShell } from '../session/contexteSession';
import { Accueil, EN_COMPTAGE } from './Accueil';

afterEach(cleanup);

function session(compteurs: SessionShell['compteurs']): SessionShell {
  const rien = async () => undefined;
  return {
    etat: 'ouvert',
    erreurDemarrage: null,
    compte: null,
    permissions: permissionsRole('proprietaire'),
    profil: { ...PROFIL_DEFAUT, niveaux: [] },
    definirProfil: () => undefined,
    raison: '',
    comptes: [],
    relireComptes: rien,
    compteurs,
    recompter: rien,
    connecter: async () => ({ ok: false, message: '', viderPin: false }),
    verrouiller: () => undefined,
    installer: rien,
    estCollaborateur: false,
  };
}

const badges = () => ['module1', 'module2', 'module3', 'module4', 'module5'].map((m) => screen.getByTestId(`badge-${m}`).textContent);

it.each([
  ['before the tables are counted, no figure (not 0) and no examples button', null, EN_COMPTAGE, Array(5).fill(EN_COMPTAGE), false],
  ['an empty installation shows 0 and offers the examples', { module1: 0, module2: 0, module3: 0, module4: 0, module5: 0 }, '0', ['0', '0', '0', '0', '0'], true],
  ['counted tables show their total and badges', { module1: 4000, module2: 3, module3: 3, module4: 3, module5: 3 }, '4012', ['4000', '3', '3', '3', '3'], false],
])('%s', (_cas, compteurs, total, attendus, exemples) => {
  render(
    <ContexteSession.Provider value={session(compteurs)}>
      <Accueil ouvrirModule={() => undefined} />
    </ContexteSession.Provider>,
  );
  expect(screen.getByTestId('kpi-total-fiches').textContent).toBe(total);
  expect(badges()).toEqual(attendus);
  expect(screen.queryByTestId('charger-exemples-accueil') !== null).toBe(exemples);
});
