// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { creerAnnonce } from '../services/annonce';
import { LigneMessage } from './LigneMessage';

afterEach(cleanup);

describe('message line', () => {
  it('shows a running export’s progress over the last message, then the message again; nothing when both are empty', () => {
    const progression = creerAnnonce();
    let rendus = 0;
    function Ecran({ message }: { message: string }) {
      rendus++;
      return <LigneMessage message={message} progression={progression} fermer={vi.fn()} />;
    }
    const { rerender, container } = render(<Ecran message="" />);
    expect(container.textContent).toBe('');
    act(() => progression.ecrire('Génération du PDF A4 : 10 % (0,5 s)'));
    act(() => progression.ecrire('Génération du PDF A4 : 20 % (1,0 s)'));
    expect(screen.getByTestId('message-espace').firstChild!.textContent).toBe('Génération du PDF A4 : 20 % (1,0 s)');
    // The screen around the line is not drawn again for the progress.
    expect(rendus).toBe(1);
    rerender(<Ecran message="Export PDF terminé (Paysage (A4 horizontal))." />);
    expect(screen.getByTestId('message-espace').firstChild!.textContent).toContain('Génération du PDF A4');
    act(() => progression.ecrire(''));
    expect(screen.getByTestId('message-espace').firstChild!.textContent).toBe('Export PDF terminé (Paysage (A4 horizontal)).');
  });
});
