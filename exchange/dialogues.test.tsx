// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import type { FicheStockee } from '../app/store';
import { ContextePileRetour, creerPileRetour } from '../ui/widgets/pileRetour';
import { BoutonsSauvegarde } from './BoutonsSauvegarde';
import type { ConflitSync } from './conflits';
import { ModaleConflitsSync } from './ModaleConflitsSync';
import { ATTENTE_FIN_SAUVEGARDE, ModaleSauvegarde } from './ModaleSauvegarde';
import { apercuRestauration, dechiffrerPourRestauration, exporterSauvegarde, restaurerContenu } from './servicesSauvegarde';

vi.mock('./servicesSauvegarde', () => ({
  exporterSauvegarde: vi.fn(),
  restaurerSauvegarde: vi.fn(),
  dechiffrerPourRestauration: vi.fn(),
  apercuRestauration: vi.fn(),
  restaurerContenu: vi.fn(),
}));

afterEach(cleanup);

function differe<T>() {
  let finir!: (v: T) => void;
  const promesse = new Promise<T>((ok) => (finir = ok));
  return { promesse, finir };
}

it('backup dialog: every button disabled while it works, the error shown after, cleared by typing', async () => {
  const travail = differe<string | null>();
  render(<ModaleSauvegarde mode="import" confirmer={() => travail.promesse} annuler={() => undefined} />);
  expect(screen.getByRole('heading').textContent).toBe('Restaurer une sauvegarde chiffrée');
  fireEvent.change(screen.getByTestId('input-phrase-sauvegarde'), { target: { value: 'phrase!' } });
  fireEvent.click(screen.getByTestId('confirmer-sauvegarde'));
  expect((screen.getByTestId('confirmer-sauvegarde') as HTMLButtonElement).disabled).toBe(true);
  expect((screen.getByText('Annuler') as HTMLButtonElement).disabled).toBe(true);
  await act(async () => travail.finir('Phrase secrète incorrecte ou fichier de sauvegarde invalide.'));
  expect(screen.getByTestId('erreur-sauvegarde').textContent).toBe('Phrase secrète incorrecte ou fichier de sauvegarde invalide.');
  expect((screen.getByTestId('confirmer-sauvegarde') as HTMLButtonElement).disabled).toBe(false);
  fireEvent.change(screen.getByTestId('input-phrase-sauvegarde'), { target: { value: 'phrase!!' } });
  expect(screen.getByTestId('erreur-sauvegarde').textContent).toBe('');
});

it('backup dialog: back or Escape while it works keeps it open and says why; it closes with its result; idle, it closes', async () => {
  const travail = differe<{ fermer: boolean; message: string }>();
  vi.mocked(exporterSauvegarde).mockReturnValue(travail.promesse as ReturnType<typeof exporterSauvegarde>);
  const signaler = vi.fn();
  // The shell's back stack, on which the dialog puts itself.
  const pile = creerPileRetour();
  render(
    <ContextePileRetour.Provider value={pile}>
      <BoutonsSauvegarde utilisateur="proprietaire" structure={{}} signaler={signaler} apresRestauration={() => undefined} />
    </ContextePileRetour.Provider>,
  );
  fireEvent.click(screen.getByTestId('btn-exporter-sauvegarde'));
  fireEvent.change(screen.getByTestId('input-phrase-sauvegarde'), { target: { value: 'phrase!' } });
  fireEvent.change(screen.getByTestId('input-phrase-sauvegarde-confirmation'), { target: { value: 'phrase!' } });
  fireEvent.click(screen.getByTestId('confirmer-sauvegarde'));
  expect(screen.getByTestId('statut-sauvegarde').textContent).toBe('Traitement en cours…');
  act(() => void pile.fermerSommet());
  expect(screen.getByTestId('modal-sauvegarde')).toBeTruthy();
  expect(screen.getByTestId('statut-sauvegarde').textContent).toBe(ATTENTE_FIN_SAUVEGARDE);
  await act(async () => travail.finir({ fermer: true, message: 'Sauvegarde créée.' }));
  expect(screen.queryByTestId('modal-sauvegarde')).toBeNull();
  expect(signaler).toHaveBeenCalledWith('Sauvegarde créée.');

  fireEvent.click(screen.getByTestId('btn-exporter-sauvegarde'));
  expect(screen.getByTestId('statut-sauvegarde').textContent).toBe('');
  act(() => void pile.fermerSommet());
  expect(screen.queryByTestId('modal-sauvegarde')).toBeNull();
});

it('backup dialog: the passphrase is typed twice for a backup only, a mismatch is refused before any work', () => {
  const confirmer = vi.fn(async () => null);
  render(<ModaleSauvegarde mode="export" confirmer={confirmer} annuler={() => undefined} />);
  expect(screen.getByText('Confirmer la phrase secrète *')).toBeTruthy();
  fireEvent.change(screen.getByTestId('input-phrase-sauvegarde'), { target: { value: 'phrase!' } });
  fireEvent.change(screen.getByTestId('input-phrase-sauvegarde-confirmation'), { target: { value: 'phrase?' } });
  fireEvent.click(screen.getByTestId('confirmer-sauvegarde'));
  expect(screen.getByTestId('erreur-sauvegarde').textContent).toBe('Les deux phrases secrètes ne correspondent pas.');
  expect(confirmer).not.toHaveBeenCalled();
  cleanup();
  render(<ModaleSauvegarde mode="import" confirmer={confirmer} annuler={() => undefined} />);
  expect(screen.queryByTestId('input-phrase-sauvegarde-confirmation')).toBeNull();
});

it('restore: the passphrase first, then what it replaces, and nothing restored until that is confirmed', async () => {
  vi.mocked(dechiffrerPourRestauration).mockResolvedValue({ ok: true, contenu: { exporte_le: 'x' } });
  vi.mocked(apercuRestauration).mockResolvedValue({ modules: 5, fiches: 1234, posterieures: 12 });
  vi.mocked(restaurerContenu).mockResolvedValue({ fermer: true, message: 'Sauvegarde restaurée : 5 module(s), 16 fiche(s).' });
  const signaler = vi.fn();
  render(
    <ContextePileRetour.Provider value={creerPileRetour()}>
      <BoutonsSauvegarde utilisateur="proprietaire" structure={{}} signaler={signaler} apresRestauration={() => undefined} />
    </ContextePileRetour.Provider>,
  );
  const fichier = new File(['{}'], 'frl-sauvegarde-1.zelvar.json', { type: 'application/json' });
  await act(async () => void fireEvent.change(screen.getByTestId('input-restaurer-sauvegarde'), { target: { files: [fichier] } }));
  await screen.findByTestId('modal-sauvegarde');
  fireEvent.change(screen.getByTestId('input-phrase-sauvegarde'), { target: { value: 'phrase!' } });
  await act(async () => void fireEvent.click(screen.getByTestId('confirmer-sauvegarde')));
  expect((await screen.findByTestId('apercu-restauration')).textContent).toBe(
    'Restaurer remplacera les 5 modules : 1\u202f234 fiches actuelles, dont 12 créées après cette sauvegarde',
  );
  expect(restaurerContenu).not.toHaveBeenCalled();
  expect(screen.getByTestId('confirmer-sauvegarde').textContent).toBe('Confirmer la restauration');
  await act(async () => void fireEvent.click(screen.getByTestId('confirmer-sauvegarde')));
  expect(restaurerContenu).toHaveBeenCalledWith({ exporte_le: 'x' }, 'proprietaire');
  expect(signaler).toHaveBeenCalledWith('Sauvegarde restaurée : 5 module(s), 16 fiche(s).');
});

const fiche = (champs: Record<string, unknown>) => ({ id: 'abcdefghijklmnop', op_uuid: 'o', cree_le: 'c', modifie_le: 'm', est_formation: false, ...champs }) as FicheStockee;

it('conflict dialog: labels from the definition, differing rows marked, a missing version shown as 1, buttons disabled while applying', async () => {
  const conflit: ConflitSync = {
    table: 'catalogue_quincaillerie',
    id: 'abcdefghijklmnop',
    local: fiche({ version_enregistrement: 4, designation: 'Ciment', prix_achat: 10 }),
    distant: fiche({ designation: 'Ciment', prix_achat: 12, remarque: 'x' }),
    source: 'wifi',
  };
  const travail = differe<void>();
  render(<ModaleConflitsSync conflits={[conflit, conflit]} resoudre={() => travail.promesse} fermer={() => undefined} />);
  expect(screen.getByTestId('titre-conflits').textContent).toBe('Conflit de synchronisation (2 restants)');
  expect(screen.getByText(/Fiche abcdefghijkl$/)).toBeTruthy();
  expect(screen.getByText('Conflit Wi-Fi (HTTP 409)')).toBeTruthy();
  expect(screen.getAllByRole('columnheader').map((c) => c.textContent)).toEqual(['Champ', 'Ma version locale (v4)', 'Version distante / Maître (v1)']);
  const lignes = screen.getAllByRole('row').slice(1).map((r) => [...r.querySelectorAll('td')].map((c) => c.textContent).join('|') + (r.className ? ' *' : ''));
  expect(lignes).toEqual(['Matériau / Outil / Peinture|Ciment|Ciment', 'Prix achat|10|12 *', 'remarque|—|x *']);
  // The keyboard starts on the box, where no stray Enter chooses (the browser suites check it stays inside).
  expect(document.activeElement).toBe(screen.getByTestId('modal-conflits-sync'));
  fireEvent.click(screen.getByTestId('conflit-garder-local'));
  for (const b of screen.getAllByRole('button')) expect((b as HTMLButtonElement).disabled).toBe(true);
  await act(async () => travail.finir());
  expect((screen.getByTestId('conflit-reporter') as HTMLButtonElement).disabled).toBe(false);
});
