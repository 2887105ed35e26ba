// @vitest-environment jsdom
import { act, cleanup, fireEvent, render as rendre, screen, waitFor, within } from '@testing-library/react';
import type { ReactElement, ReactNode } from 'react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { moduleParId, type Fiche } from '../../app/definitions';
import { ContextePileRetour, creerPileRetour } from '../widgets/pileRetour';
import { EspaceModule, type AccesDonnees } from '.';
import type { OperationsHote } from './services/hote';

const catalogue = moduleParId('module1')!;

/** An in-memory record source standing in for the store or for the owner's computer. */
function accesMemoire(fiches: Fiche[], options: { refuserSuppression?: string } = {}) {
  const tables: Record<string, Fiche[]> = { [catalogue.table]: fiches };
  const enregistrees: Fiche[] = [];
  const acces: AccesDonnees = {
    lire: async (t) => (tables[t] ?? []).map((f) => ({ ...f })),
    enregistrer: async (t, f) => {
      const record = { ...f, id: f.id ?? `n${enregistrees.length}`, version_enregistrement: 1, modifie_le: '2026-12-01T00:00:00.000Z' };
      enregistrees.push(record);
      tables[t] = [...(tables[t] ?? []).filter((x) => x.id !== record.id), record];
      return { ok: true, record };
    },
    supprimer: async (t, ids) => {
      if (options.refuserSuppression !== undefined) return { ok: false, message: options.refuserSuppression || undefined };
      tables[t] = (tables[t] ?? []).filter((f) => !ids.includes(String(f.id)));
      return { ok: true };
    },
  };
  return { acces, enregistrees };
}

const hote: OperationsHote = {
  enregistrerFichier: vi.fn(async () => ({ ok: true, chemin: '/d/x.csv', message: 'Fichier enregistré dans : /d/x.csv' })),
  enregistrerContenu: vi.fn(async () => ({ ok: true, chemin: '/d/x.pdf', message: 'Fichier enregistré dans : /d/x.pdf' })),
  ouvrirWhatsApp: vi.fn(async () => ({ ok: true, message: '' })),
  texteEnBase64: (t) => Buffer.from(t, 'utf8').toString('base64'),
};

const article = (id: string, designation: string, extra: Fiche = {}): Fiche => ({
  id,
  code_article: `ART-${id}`,
  designation,
  prix_achat: 100,
  prix_unitaire: 150,
  statut: 'Disponible',
  modifie_le: `2026-11-0${id}T00:00:00.000Z`,
  ...extra,
});

// The shell's back stack, as the shell provides it around the workspace.
let pile = creerPileRetour();
const render = (ui: ReactElement) =>
  rendre(ui, { wrapper: ({ children }: { children: ReactNode }) => <ContextePileRetour.Provider value={pile}>{children}</ContextePileRetour.Provider> });

/** The shell's back: true when the workspace had something open to close. */
function retourShell(): boolean {
  let pris = false;
  act(() => {
    pris = pile.fermerSommet();
  });
  return pris;
}

// jsdom draws nothing and has no scrolling; the workspace's scroll restoration is a no-op here.
window.scrollTo = () => undefined;

afterEach(() => {
  cleanup();
  localStorage.clear();
  pile = creerPileRetour();
});

describe('module workspace', () => {
  it('handles the back request in order: dialog, then form, then leaves it to the shell', async () => {
    const onVueChange = vi.fn();
    const onDirtyChange = vi.fn();
    const { acces } = accesMemoire([article('1', 'Ciment')]);
    render(
      <EspaceModule config={catalogue} utilisateur="patron" structure={{ nomOrganisme: 'Q' }} acces={acces} hote={hote}
        onVueChange={onVueChange} onDirtyChange={onDirtyChange} />,
    );
    await screen.findByText('Ciment');
    fireEvent.click(screen.getByRole('button', { name: 'Ajouter Article quincaillerie' }));
    expect(onVueChange).toHaveBeenLastCalledWith('formulaire', 'Nouveau — Article quincaillerie');
    fireEvent.change(screen.getByTestId('champ-designation'), { target: { value: 'Tôle' } });
    expect(onDirtyChange).toHaveBeenLastCalledWith(true);

    expect(retourShell()).toBe(true);
    expect(screen.getByRole('dialog', { name: 'Modifications non enregistrées' })).toBeTruthy();
    expect(retourShell()).toBe(true);
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getByTestId('formulaire-fiche')).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Annuler' }));
    fireEvent.click(screen.getByRole('button', { name: 'Abandonner' }));
    expect(onVueChange).toHaveBeenLastCalledWith('liste', catalogue.nom);
    expect(onDirtyChange).toHaveBeenLastCalledWith(false);
    expect(retourShell()).toBe(false);
  });

  it('a reader sees no creation, edit, import or delete control and the count says read-only', async () => {
    const { acces } = accesMemoire([article('1', 'Ciment', { est_exemple: true })]);
    render(<EspaceModule config={catalogue} utilisateur="l" role="lecteur" structure={{ nomOrganisme: 'Q' }} acces={acces} hote={hote} />);
    await screen.findByText('Ciment');
    expect(screen.getByTestId('ligne-compte').textContent).toBe('1 élément (exemples) · Lecture seule');
    expect(screen.queryByRole('button', { name: /^Ajouter/ })).toBeNull();
    expect(screen.queryByRole('button', { name: 'Modifier' })).toBeNull();
    expect(screen.queryByTestId('importer-csv')).toBeNull();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Sélectionner ART-1' }));
    expect(screen.queryByRole('button', { name: /^Supprimer/ })).toBeNull();
  });

  it('a refused deletion reports the refusal, keeps the records and closes the dialog', async () => {
    const { acces } = accesMemoire([article('1', 'Ciment'), article('2', 'Sable')], { refuserSuppression: '' });
    render(<EspaceModule config={catalogue} utilisateur="p" structure={{ nomOrganisme: 'Q' }} acces={acces} hote={hote} />);
    await screen.findByText('Sable');
    fireEvent.click(screen.getByRole('checkbox', { name: 'Tout sélectionner' }));
    fireEvent.click(screen.getByRole('button', { name: 'Supprimer (2)' }));
    fireEvent.click(screen.getByRole('button', { name: 'Confirmer la suppression' }));
    await waitFor(() =>
      expect(screen.getByTestId('message-espace').textContent).toContain("Suppression refusée par l'appareil maître."),
    );
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(screen.getAllByTestId('ligne-fiche')).toHaveLength(2);
  });

  it('shares a record through WhatsApp and exports only the shown records', async () => {
    const { acces } = accesMemoire([article('1', 'Ciment'), article('2', 'Sable')]);
    render(<EspaceModule config={catalogue} utilisateur="p" structure={{ nomOrganisme: 'Quincaillerie Djiri' }} acces={acces} hote={hote} />);
    await screen.findByText('Sable');
    fireEvent.change(screen.getByRole('searchbox'), { target: { value: 'sable' } });
    fireEvent.click(screen.getByTestId('exporter-csv'));
    await waitFor(() =>
      expect(screen.getByTestId('message-espace').textContent).toContain('1 ligne(s) CSV exportée(s). Fichier enregistré dans : /d/x.csv'),
    );
    const [, , base64] = vi.mocked(hote.enregistrerFichier).mock.calls.at(-1)!;
    const csv = Buffer.from(base64, 'base64').toString('utf8');
    expect(csv.split('\r\n')).toHaveLength(2);
    expect(csv).toContain(';Sable;');

    fireEvent.click(screen.getByRole('button', { name: 'Ouvrir' }));
    fireEvent.click(screen.getByRole('button', { name: 'WhatsApp' }));
    await waitFor(() => expect(hote.ouvrirWhatsApp).toHaveBeenCalled());
    expect(vi.mocked(hote.ouvrirWhatsApp).mock.calls.at(-1)![0].split('\n').slice(0, 3)).toEqual([
      '*Quincaillerie Djiri — Article quincaillerie*',
      '- Code article : ART-2',
      '- Matériau / Outil / Peinture : Sable',
    ]);
    expect(screen.getByTestId('message-espace').textContent).toContain('WhatsApp ouvert avec le récapitulatif de la fiche.');

    // In the window, a link the system could not open replaces the text shown at once.
    vi.mocked(hote.ouvrirWhatsApp).mockResolvedValueOnce({ ok: false, message: 'Ouverture externe impossible : gio absent' });
    fireEvent.click(screen.getByRole('button', { name: 'WhatsApp' }));
    await waitFor(() =>
      expect(screen.getByTestId('message-espace').textContent).toContain('Ouverture externe impossible : gio absent'),
    );
  });
  it('a CSV import keeps running when the module is left, refuses a second one, and ends in the workspace shown again', async () => {
    const { acces, enregistrees } = accesMemoire([]);
    let liberer: () => void = () => undefined;
    const barriere = new Promise<void>((ok) => (liberer = ok));
    const lent: AccesDonnees = { ...acces, enregistrer: async (t, f) => (await barriere, acces.enregistrer(t, f)) };
    const proprietes = { config: catalogue, utilisateur: 'patron', structure: { nomOrganisme: 'Q' }, acces: lent, hote };
    const premier = render(<EspaceModule {...proprietes} />);
    const texte = 'designation;Prix vente\nTuyau PVC 1/2";1500\nCoude;900\n';
    // jsdom's File has no arrayBuffer(); the browser's does.
    const fichier = Object.assign(new File([texte], 'a.csv', { type: 'text/csv' }), {
      arrayBuffer: async () => new TextEncoder().encode(texte).buffer,
    });
    fireEvent.change(screen.getByTestId('choix-csv'), { target: { files: [fichier] } });
    await waitFor(() => expect((screen.getByTestId('importer-csv') as HTMLButtonElement).disabled).toBe(true));
    premier.unmount();

    // Back in the module while it runs: the button stays disabled, then the end is shown.
    render(<EspaceModule {...proprietes} />);
    expect((screen.getByTestId('importer-csv') as HTMLButtonElement).disabled).toBe(true);
    cleanup();
    await act(async () => liberer());
    await waitFor(() => expect(enregistrees).toHaveLength(2));
    render(<EspaceModule {...proprietes} />);
    expect(await screen.findByText('2 ligne(s) importée(s) depuis le fichier CSV. Encodage lu : UTF-8.')).toBeTruthy();
    // The module's list state of the earlier flows is remembered: show everything again.
    const effacer = screen.queryByRole('button', { name: 'Effacer les filtres' });
    if (effacer) fireEvent.click(effacer);
    expect(await screen.findByText('Tuyau PVC 1/2"')).toBeTruthy();
    expect((screen.getByTestId('importer-csv') as HTMLButtonElement).disabled).toBe(false);
  });
  it('keeps an edit in a draft when the form goes away unsaved, offers it for the same record, and drops it once left on purpose or stale', async () => {
    const { acces } = accesMemoire([article('7', 'Ciment', { version_enregistrement: 3 })]);
    const proprietes = { config: catalogue, utilisateur: 'patron', structure: { nomOrganisme: 'Q' }, acces, hote };
    const modifier = async () => {
      const effacer = screen.queryByRole('button', { name: 'Effacer les filtres' });
      if (effacer) fireEvent.click(effacer);
      fireEvent.click((await screen.findAllByRole('button', { name: 'Modifier' }))[0]);
      return (screen.getByTestId('champ-designation') as HTMLInputElement).value;
    };
    render(<EspaceModule {...proprietes} />);
    await modifier();
    fireEvent.change(screen.getByTestId('champ-designation'), { target: { value: 'Ciment CPJ 45' } });
    cleanup(); // the session locks: the workspace goes away without leaving the form

    render(<EspaceModule {...proprietes} />);
    expect(await modifier()).toBe('Ciment CPJ 45');
    expect(screen.getByText('Modifications non enregistrées reprises.')).toBeTruthy();
    // "Quitter sans enregistrer" in the shell's dialog drops it.
    act(() => pile.abandonnerSaisies());
    cleanup();
    render(<EspaceModule {...proprietes} />);
    expect(await modifier()).toBe('Ciment');

    // A draft made on an older version than the stored record is not offered.
    fireEvent.change(screen.getByTestId('champ-designation'), { target: { value: 'Ciment blanc' } });
    cleanup();
    await acces.enregistrer(catalogue.table, { ...article('7', 'Ciment gris'), version_enregistrement: 4 });
    render(<EspaceModule {...proprietes} />);
    expect(await modifier()).toBe('Ciment gris');
  });
  it('on a phone, the back request closes the row action sheet and stays in the module', async () => {
    const largeur = window.innerWidth;
    window.innerWidth = 390;
    try {
      const { acces } = accesMemoire([article('1', 'Ciment')]);
      render(<EspaceModule config={catalogue} utilisateur="patron" structure={{ nomOrganisme: 'Q' }} acces={acces} hote={hote} />);
      const effacer = screen.queryByRole('button', { name: 'Effacer les filtres' });
      if (effacer) fireEvent.click(effacer);
      fireEvent.click(await screen.findByRole('button', { name: 'Actions' }));
      expect(screen.getByRole('dialog', { name: /^Actions — / })).toBeTruthy();
      expect(retourShell()).toBe(true);
      expect(screen.queryByRole('dialog', { name: /^Actions — / })).toBeNull();
      expect(retourShell()).toBe(false);
    } finally {
      window.innerWidth = largeur;
    }
  });
  it('sorts from the keyboard: headers are buttons and tell their sort direction', async () => {
    const { acces } = accesMemoire([article('1', 'Ciment', { prix_unitaire: 900 }), article('2', 'Acier', { prix_unitaire: 100 })]);
    render(<EspaceModule config={catalogue} utilisateur="patron" structure={{ nomOrganisme: 'Q' }} acces={acces} hote={hote} />);
    const effacer = screen.queryByRole('button', { name: 'Effacer les filtres' });
    if (effacer) fireEvent.click(effacer);
    await screen.findByText('Ciment');
    const entete = screen.getByTestId('entete-designation');
    const bouton = within(entete).getByRole('button');
    bouton.focus();
    await userEvent.keyboard('{Enter}');
    const sens = entete.getAttribute('aria-sort');
    expect(['ascending', 'descending']).toContain(sens);
    await userEvent.keyboard(' ');
    expect(entete.getAttribute('aria-sort')).toBe(sens === 'ascending' ? 'descending' : 'ascending');
  });
});
