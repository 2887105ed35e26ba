// @vitest-environment jsdom
// Over 300 lines on purpose: every case drives the one date field through the same owner form and helpers.
import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { ChampDate } from './ChampDate';
import { calendrierOuvert, demanderFermetureCalendrier } from './fermetureCalendrier';

const ID = 'date_vente';

/** A form-like owner that keeps the text and records every notification. */
function Formulaire({ initial = '', obligatoire = false, erreurExterne = null as string | null, notes = [] as string[] }) {
  const [valeur, setValeur] = useState(initial);
  return (
    <div>
      <ChampDate
        id={ID}
        libelle="Date vente"
        valeur={valeur}
        obligatoire={obligatoire}
        erreurExterne={erreurExterne}
        onChange={(t) => {
          notes.push(t);
          setValeur(t);
        }}
      />
      <button type="button">ailleurs</button>
    </div>
  );
}

const boite = () => screen.getByTestId(`champ-${ID}`) as HTMLInputElement;
const erreur = () => screen.queryByTestId(`erreur-date-${ID}`)?.textContent ?? null;
const popup = () => screen.queryByTestId(`calendrier-popover-${ID}`);
const ouvrir = () => userEvent.click(screen.getByTestId(`calendrier-${ID}`));
const moisAffiche = () => (screen.getByTestId(`cal-mois-${ID}`) as HTMLSelectElement).selectedOptions[0].textContent;
const anneeAffichee = () => (screen.getByTestId(`cal-annee-${ID}`) as HTMLSelectElement).value;
const jours = () => within(popup() as HTMLElement).getAllByRole('button').filter((b) => /^\d+$/.test(b.textContent ?? ''));
const cellulesVides = () => (popup() as HTMLElement).querySelectorAll('.zelvar-cal-vide').length;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 10, 29, 10, 0)); // 29/11/2026
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('saisie au clavier', () => {
  it('masks as the keys are typed and notifies every partial text', async () => {
    const notes: string[] = [];
    render(<Formulaire notes={notes} />);
    await userEvent.type(boite(), '20112026');
    expect(notes).toEqual(['2', '20', '20/1', '20/11', '20/11/2', '20/11/20', '20/11/202', '20/11/2026']);
    expect(boite().value).toBe('20/11/2026');
    expect(erreur()).toBeNull();
  });

  it('completes a one-digit day and month closed by a slash: typing 4/1/2027 gives 04/01/2027', async () => {
    const notes: string[] = [];
    render(<Formulaire notes={notes} />);
    await userEvent.type(boite(), '4/1/2027');
    expect(boite().value).toBe('04/01/2027');
    expect(notes.at(-1)).toBe('04/01/2027');
    expect(boite().selectionStart).toBe(10);
    expect(erreur()).toBeNull();
  });

  it.each([
    ['32', 'Le jour doit être compris entre 01 et 31.'],
    ['00', 'Le jour doit être compris entre 01 et 31.'],
    ['1513', 'Le mois doit être compris entre 01 et 12.'],
    ['31042026', "La date 31/04/2026 n'existe pas dans le calendrier."],
    ['29022026', "La date 29/02/2026 n'existe pas dans le calendrier."],
    ['12051899', "L'année doit être comprise entre 1900 et 2100."],
    ['29022028', null],
    ['3104202', null],
  ])('typing %s shows %j at once', async (touches, message) => {
    render(<Formulaire />);
    await userEvent.type(boite(), touches);
    expect(erreur()).toBe(message);
    expect(boite().getAttribute('aria-invalid')).toBe(String(message !== null));
  });

  it('clears the message once the text is right again', async () => {
    render(<Formulaire />);
    await userEvent.type(boite(), '32');
    await userEvent.type(boite(), '{Backspace}1');
    expect(erreur()).toBeNull();
  });

  it.each([
    ['2026-11-20', '20/11/2026'],
    ['20.11.2026', '20/11/2026'],
    ['lundi', ''],
    [' 2026-11-20T08:00:00Z', '20/11/2026'],
    ['le 20/11/2026 à 08:00', '20/11/2026'],
  ])('pasting %j gives %j', async (colle, attendu) => {
    render(<Formulaire />);
    await userEvent.click(boite());
    await userEvent.paste(colle);
    expect(boite().value).toBe(attendu);
  });

  it('refuses more than 10 typed characters', async () => {
    const notes: string[] = [];
    render(<Formulaire initial="20/11/2026" notes={notes} />);
    await userEvent.type(boite(), '7', { initialSelectionStart: 2, initialSelectionEnd: 2 });
    expect(boite().value).toBe('20/11/2026');
    expect(notes).toEqual([]);
    expect(boite().placeholder).toBe('JJ/MM/AAAA');
    expect(boite().inputMode).toBe('numeric');
  });
});

describe('correction au milieu de la date', () => {
  it.each<[string, number, number, string, string, number]>([
    // text, selection, keys, result, caret after
    ['20/11/2026', 3, 5, '05', '20/05/2026', 5],
    ['20/11/2026', 0, 2, '07', '07/11/2026', 2],
    ['20/11/2026', 6, 10, '2027', '20/11/2027', 10],
    ['20/11/2026', 5, 5, '{Backspace}2', '20/12/2026', 5],
    ['20/11/2026', 6, 6, '{Backspace}0', '20/10/2026', 5],
    ['20/11/2026', 2, 2, '{Delete}4', '20/41/2026', 4],
  ])('%j, selection %i–%i, keys %j → %j with the caret at %i', async (initial, debut, fin, touches, attendu, curseur) => {
    render(<Formulaire initial={initial} />);
    await userEvent.type(boite(), touches, { initialSelectionStart: debut, initialSelectionEnd: fin });
    expect(boite().value).toBe(attendu);
    expect(boite().selectionStart).toBe(curseur);
  });
});

describe('texte changé par le formulaire', () => {
  it('drops the widget’s message about the previous text', async () => {
    const { rerender } = render(<ChampDate id={ID} libelle="Date vente" valeur="" onChange={() => {}} />);
    await userEvent.type(boite(), '3');
    rerender(<ChampDate id={ID} libelle="Date vente" valeur="32" onChange={() => {}} />);
    await userEvent.click(screen.getByTestId(`calendrier-${ID}`)); // leaves the box: full validation
    expect(erreur()).toBe('Format attendu : JJ/MM/AAAA (ex. 20/11/2026).');
    rerender(<ChampDate id={ID} libelle="Date vente" valeur="29/11/2026" onChange={() => {}} />);
    expect(erreur()).toBeNull();
    expect(boite().value).toBe('29/11/2026');
  });
});

describe('en quittant la boîte', () => {
  it.each([
    ['32/13/2026', false, 'Le mois doit être compris entre 01 et 12.'],
    ['20/11/20', false, 'Format attendu : JJ/MM/AAAA (ex. 20/11/2026).'],
    ['', true, 'La date est obligatoire (format JJ/MM/AAAA).'],
    ['', false, null],
    ['05/03/2019', true, null],
  ])('%j (obligatoire %s) shows %j', async (initial, obligatoire, message) => {
    render(<Formulaire initial={initial} obligatoire={obligatoire} />);
    await userEvent.click(boite());
    await userEvent.click(screen.getByText('ailleurs'));
    expect(erreur()).toBe(message);
  });

  it('shows the form error when the widget has none of its own, and its own first', async () => {
    render(<Formulaire initial="20/11/20" erreurExterne="Date vente : refusée" />);
    expect(erreur()).toBe('Date vente : refusée');
    await userEvent.click(boite());
    await userEvent.click(screen.getByText('ailleurs'));
    expect(erreur()).toBe('Format attendu : JJ/MM/AAAA (ex. 20/11/2026).');
  });

  it('labels the box with the short label and " *" when required', () => {
    render(<Formulaire obligatoire />);
    expect(screen.getByText('Date vente *')).toBeTruthy();
    expect(screen.getByLabelText('Ouvrir le calendrier pour Date vente').getAttribute('aria-expanded')).toBe('false');
  });
});

describe('sélection d’une partie de la date', () => {
  it.each([
    [1, [0, 2]],
    [4, [3, 5]],
    [8, [6, 10]],
  ])('a double click at %i selects %j', (curseur, [debut, fin]) => {
    render(<Formulaire initial="20/11/2026" />);
    boite().setSelectionRange(curseur, curseur);
    fireEvent.doubleClick(boite());
    expect([boite().selectionStart, boite().selectionEnd]).toEqual([debut, fin]);
  });
});

it('two touch releases in quick succession select the part under the caret', async () => {
  render(<Formulaire initial="20/11/2026" />);
  boite().setSelectionRange(4, 4);
  fireEvent.touchEnd(boite());
  expect([boite().selectionStart, boite().selectionEnd]).toEqual([4, 4]);
  fireEvent.touchEnd(boite());
  await new Promise((fin) => setTimeout(fin, 0));
  expect([boite().selectionStart, boite().selectionEnd]).toEqual([3, 5]);
});

describe('calendrier', () => {
  it('opens on today’s month for a partial text, as a named dialog', async () => {
    render(<Formulaire initial="20/1" />);
    await ouvrir();
    expect(screen.getByRole('dialog', { name: 'Calendrier Date vente' })).toBe(popup());
    expect([moisAffiche(), anneeAffichee()]).toEqual(['Novembre', '2026']);
    expect(cellulesVides()).toBe(6); // 1 November 2026 is a Sunday
    expect(jours()).toHaveLength(30);
    expect(screen.getByTestId(`calendrier-${ID}`).getAttribute('aria-expanded')).toBe('true');
  });

  it('opens on the typed date, its day highlighted, and presets the platform picker', async () => {
    render(<Formulaire initial="05/03/2019" />);
    await ouvrir();
    expect([moisAffiche(), anneeAffichee()]).toEqual(['Mars', '2019']);
    expect(cellulesVides()).toBe(4); // a Friday
    const choisis = jours().filter((b) => b.getAttribute('aria-pressed') === 'true');
    expect(choisis.map((b) => b.textContent)).toEqual(['5']);
    expect((screen.getByTestId(`datepicker-${ID}`) as HTMLInputElement).value).toBe('2019-03-05');
  });

  it('shows the month of a typed year outside the year list', async () => {
    render(<Formulaire initial="14/07/1905" />);
    await ouvrir();
    expect([moisAffiche(), anneeAffichee()]).toEqual(['Juillet', '1905']);
  });

  it('picks a day: text, validation, notification, closing', async () => {
    const notes: string[] = [];
    render(<Formulaire initial="32" notes={notes} />);
    await ouvrir();
    await userEvent.selectOptions(screen.getByTestId(`cal-mois-${ID}`), 'Février');
    await userEvent.selectOptions(screen.getByTestId(`cal-annee-${ID}`), '2028');
    expect(jours()).toHaveLength(29);
    await userEvent.click(jours()[28]);
    expect(boite().value).toBe('29/02/2028');
    expect(notes.at(-1)).toBe('29/02/2028');
    expect(popup()).toBeNull();
    expect(erreur()).toBeNull();
    // The focus comes back to the widget rather than falling to the page.
    expect(document.activeElement).toBe(screen.getByTestId(`calendrier-${ID}`));
  });

  it.each([
    ['01/01/1925', `cal-decennie-moins-${ID}`, '1920'],
    ['01/01/1933', `cal-decennie-moins-${ID}`, '1923'],
    ['01/01/2045', `cal-decennie-plus-${ID}`, '2050'],
    ['01/01/2030', `cal-decennie-plus-${ID}`, '2040'],
  ])('from %s, %s shows %s', async (initial, bouton, annee) => {
    render(<Formulaire initial={initial} />);
    await ouvrir();
    await userEvent.click(screen.getByTestId(bouton));
    expect(anneeAffichee()).toBe(annee);
    expect(boite().value).toBe(initial); // navigation changes only what is shown
  });

  it('"Aujourd\'hui" writes today and clears the error', async () => {
    render(<Formulaire initial="32" />);
    await userEvent.type(boite(), '/');
    expect(erreur()).not.toBeNull();
    await ouvrir();
    await userEvent.click(screen.getByText("Aujourd'hui"));
    expect(boite().value).toBe('29/11/2026');
    expect(erreur()).toBeNull();
    expect(popup()).toBeNull();
  });

  it.each([
    ['Fermer', async () => userEvent.click(screen.getByText('Fermer'))],
    ['Escape', async () => userEvent.keyboard('{Escape}')],
    ['outside press', async () => userEvent.click(screen.getByText('ailleurs'))],
    ['calendar button again', async () => ouvrir()],
    ['back request', async () => act(() => void demanderFermetureCalendrier())],
  ])('closes without change on %s', async (_nom, fermer) => {
    render(<Formulaire initial="05/03/2019" />);
    await ouvrir();
    expect(calendrierOuvert()).toBe(true);
    await fermer();
    expect(popup()).toBeNull();
    expect(boite().value).toBe('05/03/2019');
    expect(calendrierOuvert()).toBe(false);
  });

  it('stays open on a press inside the pop-up; the back request reports nothing to close once closed', async () => {
    render(<Formulaire />);
    await ouvrir();
    await userEvent.click(screen.getByTestId(`cal-mois-${ID}`));
    expect(popup()).not.toBeNull();
    let ferme = false;
    act(() => {
      ferme = demanderFermetureCalendrier();
    });
    expect(ferme).toBe(true);
    expect(popup()).toBeNull();
    expect(demanderFermetureCalendrier()).toBe(false);
  });

  it('moves the keyboard focus into the grid on opening and lets Enter pick a day', async () => {
    render(<Formulaire initial="05/03/2019" />);
    await ouvrir();
    expect(document.activeElement?.textContent).toBe('5');
    await userEvent.keyboard('{Tab}{Enter}');
    expect(boite().value).toBe('06/03/2019');
  });

  it('"Système" asks the platform picker, or clicks it when it cannot be asked', async () => {
    render(<Formulaire />);
    const selecteur = screen.getByTestId(`datepicker-${ID}`) as HTMLInputElement;
    const showPicker = vi.fn(() => {
      throw new DOMException('refusé', 'NotAllowedError');
    });
    Object.defineProperty(selecteur, 'showPicker', { value: showPicker, configurable: true });
    const clic = vi.fn();
    selecteur.addEventListener('click', clic);
    await ouvrir();
    await userEvent.click(screen.getByTitle('Sélecteur système'));
    expect(showPicker).toHaveBeenCalledTimes(1);
    expect(clic).toHaveBeenCalledTimes(1);
  });

  it('takes the platform picker’s ISO date and ignores an empty report', async () => {
    const notes: string[] = [];
    render(<Formulaire notes={notes} />);
    await ouvrir();
    const selecteur = screen.getByTestId(`datepicker-${ID}`);
    fireEvent.change(selecteur, { target: { value: '' } });
    expect(notes).toEqual([]);
    expect(popup()).not.toBeNull();
    fireEvent.change(selecteur, { target: { value: '2027-01-15' } });
    expect(notes).toEqual(['15/01/2027']);
    expect(boite().value).toBe('15/01/2027');
    expect(popup()).toBeNull();
  });
});
