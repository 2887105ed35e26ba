// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BadgeStatut } from './BadgeStatut';
import type { ChampRendu } from '../../app/format/champ';
import { ChampSaisie, type ChampSaisieProps } from './ChampSaisie';
import { Icone } from '../widgets/Icone';

afterEach(cleanup);

/** An owner that keeps the value and records every notification. */
function Formulaire(props: Omit<ChampSaisieProps, 'valeur' | 'onChange'> & { initial?: unknown; notes?: unknown[] }) {
  const { initial = '', notes = [], ...reste } = props;
  const [valeur, setValeur] = useState<unknown>(initial);
  return (
    <>
      <ChampSaisie
        {...reste}
        valeur={valeur}
        onChange={(v) => {
          notes.push(v);
          setValeur(v);
        }}
      />
      <button type="button">ailleurs</button>
    </>
  );
}

const boite = (cle: string) => screen.getByTestId(`champ-${cle}`) as HTMLInputElement;

describe('un widget par type de champ', () => {
  it('texte: one-line box, label with " *", hint mark, tooltip and hint under the box', async () => {
    const notes: unknown[] = [];
    const champ: ChampRendu = { cle: 'nom_client', libelle: 'Client / Chantier', type: 'texte', obligatoire: true };
    render(<Formulaire champ={champ} notes={notes} />);
    const label = screen.getByText((_, el) => el?.tagName === 'LABEL' && el.textContent === 'Client / Chantier *?');
    expect(label.getAttribute('title')).toBe('Client / Chantier — Renseigner : client / chantier');
    expect(boite('nom_client').placeholder).toBe('Saisir client / chantier');
    expect(boite('nom_client').title).toBe('Renseigner : client / chantier');
    expect(screen.getByText('Renseigner : client / chantier', { selector: '.zelvar-champ-aide' })).toBeTruthy();
    await userEvent.type(boite('nom_client'), 'Villa');
    expect(notes.at(-1)).toBe('Villa');
  });

  it('texte with a telephone key: telephone keyboard and example number', () => {
    render(<Formulaire champ={{ cle: 'telephone', libelle: 'Téléphone', type: 'texte' }} />);
    expect(boite('telephone').type).toBe('tel');
    expect(boite('telephone').placeholder).toMatch(/^Ex\. \+\d{3} /);
  });

  it('textarea: several lines', async () => {
    const notes: unknown[] = [];
    render(<Formulaire champ={{ cle: 'observations', libelle: 'Livraison & chantier', type: 'textarea' }} notes={notes} />);
    expect(boite('observations').tagName).toBe('TEXTAREA');
    await userEvent.type(boite('observations'), 'a{Enter}b');
    expect(notes.at(-1)).toBe('a\nb');
  });

  it.each([
    [false, ['Sélectionner...', 'Espèces', 'Wave']],
    [true, ['Espèces', 'Wave']],
  ])('select (quick-create %s): options %j', async (rapide, options) => {
    const notes: unknown[] = [];
    const champ: ChampRendu = { cle: 'mode_paiement', libelle: 'Paiement', type: 'select', options: ['Espèces', 'Wave'] };
    render(<Formulaire champ={champ} rapide={rapide} initial="Espèces" notes={notes} />);
    const liste = screen.getByTestId(rapide ? 'champ-qa-mode_paiement' : 'champ-mode_paiement') as HTMLSelectElement;
    expect([...liste.options].map((o) => o.textContent)).toEqual(options);
    await userEvent.selectOptions(liste, 'Wave');
    expect(notes).toEqual(['Wave']);
    expect(screen.queryByText('Choisir une option', { selector: '.zelvar-champ-aide' }) === null).toBe(rapide);
  });

  it('statut: keeps a stored value that is not among the options', () => {
    const champ: ChampRendu = { cle: 'statut', libelle: 'État facture', type: 'statut', options: ['Payée & Livrée'] };
    render(<Formulaire champ={champ} initial="Annulée" />);
    expect((boite('statut') as unknown as HTMLSelectElement).value).toBe('Annulée');
  });

  it('montant: grouped without focus, raw with focus, spaces typed are accepted', async () => {
    const notes: unknown[] = [];
    const champ: ChampRendu = { cle: 'prix_achat', libelle: 'Prix achat', type: 'montant', obligatoire: true };
    render(<Formulaire champ={champ} initial={4300} notes={notes} />);
    expect(screen.getByText((_, el) => el?.tagName === 'LABEL' && el.textContent === 'Prix achat (FCFA) *?')).toBeTruthy();
    expect(boite('prix_achat').value).toBe('4\u202F300');
    expect(boite('prix_achat').inputMode).toBe('numeric');
    await userEvent.click(boite('prix_achat'));
    expect(boite('prix_achat').value).toBe('4300');
    await userEvent.clear(boite('prix_achat'));
    await userEvent.type(boite('prix_achat'), '1 250 000');
    expect(notes.at(-1)).toBe(1250000);
    expect(boite('prix_achat').value).toBe('1 250 000');
    await userEvent.click(screen.getByText('ailleurs'));
    expect(boite('prix_achat').value).toBe('1\u202F250\u202F000');
  });

  it.each<[ChampRendu['type'], string, unknown, string, string | null]>([
    ['montant', '5000,00', 5000, '5\u202F000', null],
    ['entier', '12,5', '12,5', '12,5', "« 12,5 » n'est pas un nombre entier."],
    ['montant', 'cinq mille', 'cinq mille', 'cinq mille', "« cinq mille » n'est pas un montant."],
    ['montant', '12abc3', '12abc3', '12abc3', "« 12abc3 » n'est pas un montant."],
  ])('%s: typing %j hands %j to the form, shows %j after leaving, message %j', async (type, tape, note, affiche, erreur) => {
    const notes: unknown[] = [];
    render(<Formulaire champ={{ cle: 'prix', libelle: 'Prix', type }} notes={notes} />);
    await userEvent.type(boite('prix'), tape);
    expect(notes.at(-1)).toBe(note);
    await userEvent.click(screen.getByText('ailleurs'));
    expect(boite('prix').value).toBe(affiche);
    expect(screen.queryByTestId('erreur-prix')?.textContent ?? null).toBe(erreur);
  });

  it('decimal: the comma survives typing; a lone minus stores empty text', async () => {
    const notes: unknown[] = [];
    render(<Formulaire champ={{ cle: 'poids', libelle: 'Poids', type: 'decimal' }} notes={notes} />);
    expect(boite('poids').inputMode).toBe('decimal');
    await userEvent.type(boite('poids'), '-');
    expect(notes.at(-1)).toBe('');
    expect(boite('poids').value).toBe('-');
    await userEvent.type(boite('poids'), '12,');
    expect(boite('poids').value).toBe('-12,');
    await userEvent.type(boite('poids'), '5');
    expect(notes.at(-1)).toBe(-12.5);
    await userEvent.click(screen.getByText('ailleurs'));
    expect(boite('poids').value).toBe('-12,5');
  });

  it('refuses a keystroke that takes the number out of bounds, with a message, and never shows an exponent', async () => {
    const notes: unknown[] = [];
    render(<Formulaire champ={{ cle: 'prix_achat', libelle: 'Prix achat', type: 'montant' }} notes={notes} />);
    await userEvent.type(boite('prix_achat'), '9999999999999');
    expect(notes.at(-1)).toBe(999999999999);
    expect(boite('prix_achat').value).toBe('999999999999');
    expect(screen.getByTestId('erreur-prix_achat').textContent).toBe('Nombre trop grand : au plus ±999\u00a0999\u00a0999\u00a0999.');
    await userEvent.type(boite('prix_achat'), '{Backspace}');
    expect(screen.queryByTestId('erreur-prix_achat')).toBeNull();
    cleanup();

    const imports: unknown[] = [];
    render(<Formulaire champ={{ cle: 'quantite', libelle: 'Quantité', type: 'entier' }} initial={1e23} notes={imports} />);
    expect(screen.getByTestId('erreur-quantite').textContent).toBe('Le champ « Quantité » dépasse la limite de ±999\u00a0999\u00a0999\u00a0999.');
    await userEvent.click(boite('quantite'));
    expect(boite('quantite').value).toMatch(/^\d{23}$/);
    await userEvent.type(boite('quantite'), '4');
    expect(imports).toEqual([]);
    expect(screen.getByTestId('erreur-quantite')).toBeTruthy();
  });

  it('a number box shows a new value handed in by the form even while focused', async () => {
    const champ: ChampRendu = { cle: 'prix_unitaire', libelle: 'Prix unitaire', type: 'montant' };
    const { rerender } = render(<ChampSaisie champ={champ} valeur={5000} onChange={() => {}} />);
    await userEvent.click(boite('prix_unitaire'));
    rerender(<ChampSaisie champ={champ} valeur={6200} onChange={() => {}} />);
    expect(boite('prix_unitaire').value).toBe('6200');
  });

  it.each([
    ['tabbing in', async () => { await userEvent.click(screen.getByText('avant')); await userEvent.tab(); }],
    ['selecting the grouped text, then focusing', async () => {
      act(() => {
        boite('prix_unitaire').select();
        boite('prix_unitaire').focus();
      });
    }],
  ])('a number box replaces its whole value typed after %s', async (_, entrer) => {
    const notes: unknown[] = [];
    render(
      <>
        <button type="button">avant</button>
        <Formulaire champ={{ cle: 'prix_unitaire', libelle: 'Prix vente', type: 'montant' }} initial={5000} notes={notes} />
      </>,
    );
    expect(boite('prix_unitaire').value).toBe('5\u202F000');
    await entrer();
    expect(boite('prix_unitaire').value).toBe('5000');
    await userEvent.keyboard('5200');
    expect(boite('prix_unitaire').value).toBe('5200');
    expect(notes.at(-1)).toBe(5200);
  });

  it.each([
    [186000, '186\u00A0000 FCFA'],
    ['', ''],
  ])('calcule: read-only, %j shows %j', (valeur, texte) => {
    const champ: ChampRendu = { cle: 'montant_total', libelle: 'Total TTC', type: 'calcule' };
    render(<ChampSaisie champ={champ} valeur={valeur} onChange={() => {}} />);
    expect(boite('montant_total').readOnly).toBe(true);
    expect(boite('montant_total').value).toBe(texte);
  });

  it('date: the dual date input under the field key, "qa-" in quick-create', () => {
    const champ: ChampRendu = { cle: 'date_vente', libelle: 'Date vente', type: 'date', obligatoire: true };
    render(<ChampSaisie champ={champ} valeur="29/11/2026" onChange={() => {}} rapide erreur="Date vente : refusée" />);
    expect(boite('qa-date_vente').value).toBe('29/11/2026');
    expect(screen.getByTestId('calendrier-qa-date_vente')).toBeTruthy();
    expect(screen.getByTestId('erreur-date-qa-date_vente').textContent).toBe('Date vente : refusée');
    expect(document.querySelector('.zelvar-champ-aide')).toBeNull();
    cleanup();
    // In the record form it has the hint line under the box, like the other fields.
    render(<ChampSaisie champ={champ} valeur="" onChange={() => {}} />);
    expect(document.querySelector('.zelvar-champ-aide')?.textContent).toBe('Renseigner : date vente');
  });

  it('reference: suggestions of main labels and the "+" quick-create button', async () => {
    const creer = vi.fn();
    const champ: ChampRendu = { cle: 'code_article', libelle: 'Article vendu', type: 'reference', reference: 'catalogue_quincaillerie' };
    render(<Formulaire champ={champ} suggestions={['Ciment CPJ', 'Tôle Bac']}
      creationRapide={{ objetCentral: 'Article quincaillerie', ouvrir: creer }} />);
    const liste = document.getElementById(boite('code_article').getAttribute('list') ?? '');
    expect([...(liste?.querySelectorAll('option') ?? [])].map((o) => o.value)).toEqual(['Ciment CPJ', 'Tôle Bac']);
    const plus = screen.getByRole('button', { name: 'Créer rapidement : Article quincaillerie' });
    expect(plus.getAttribute('title')).toBe('Créer rapidement : Article quincaillerie');
    await userEvent.click(plus);
    expect(creer).toHaveBeenCalledTimes(1);
  });

  it('booleen: the value as text, stored as typed', async () => {
    const notes: unknown[] = [];
    render(<Formulaire champ={{ cle: 'actif', libelle: 'Actif', type: 'booleen' }} initial={true} notes={notes} />);
    expect(boite('actif').value).toBe('true');
    await userEvent.type(boite('actif'), 'x');
    expect(notes).toEqual(['truex']);
  });

  it('shows the form error in red under the box and marks the box invalid', () => {
    render(<ChampSaisie champ={{ cle: 'nom', libelle: 'Nom', type: 'texte' }} valeur="" onChange={() => {}}
      erreur="Le champ « Nom » est obligatoire." />);
    expect(screen.getByTestId('erreur-nom').textContent).toBe('Le champ « Nom » est obligatoire.');
    expect(boite('nom').getAttribute('aria-invalid')).toBe('true');
  });

  it('carries its place in the form layout on the outer block', () => {
    const { container } = render(
      <ChampSaisie champ={{ cle: 'nom', libelle: 'Nom', type: 'texte' }} valeur="" onChange={() => {}}
        ratioPct={45} profilLargeur="etendu" ligneIndex={1} mobCol="half" />,
    );
    const bloc = container.querySelector('.zelvar-champ') as HTMLElement;
    expect([bloc.dataset.profil, bloc.dataset.ligne, bloc.dataset.mobcol, bloc.style.getPropertyValue('--zelvar-ratio')])
      .toEqual(['etendu', '1', 'half', '45%']);
  });
});

describe('badge de statut et icône', () => {
  it.each([
    ['Stock bas', 'orange'],
    ['Disponible', 'aucune'],
  ])('badge %j is %s', (statut, couleur) => {
    render(<BadgeStatut statut={statut} />);
    expect(screen.getByText(statut).dataset.couleur).toBe(couleur);
  });

  it('draws a decorative square icon from its file in icones/, without doubling ".svg", in the icon\'s colour', () => {
    const { container } = render(<Icone nom="calendrier.svg" taille={18} />);
    const icone = container.firstElementChild as HTMLElement;
    expect([icone.className, icone.getAttribute('aria-hidden'), icone.style.width, icone.style.height])
      .toEqual(['zelvar-icone', 'true', '18px', '18px']);
    const fichier = readFileSync(join(import.meta.dirname, '../../assets/icones/calendrier.svg'), 'utf8').trim();
    const attendu = document.createElement('span');
    attendu.innerHTML = fichier.replaceAll('#1F2937', 'currentColor');
    expect(icone.innerHTML).toBe(attendu.innerHTML);
    expect(icone.querySelector('svg')?.getAttribute('stroke')).toBe('currentColor');
  });

  it('keeps the box of an icon outside the set, empty', () => {
    const { container } = render(<Icone nom="inconnue" taille={24} />);
    const icone = container.firstElementChild as HTMLElement;
    expect([icone.className, icone.style.width, icone.innerHTML]).toEqual(['zelvar-icone', '24px', '']);
  });
});
