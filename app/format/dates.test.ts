import { describe, expect, it, vi } from 'vitest';
import {
  ajouterJours,
  MESSAGE_ANNEE,
  MESSAGE_DATE_OBLIGATOIRE,
  MESSAGE_FORMAT_DATE,
  MESSAGE_JOUR,
  MESSAGE_MOIS,
  aujourdhuiTexte,
  cleTriDate,
  decalageLundi,
  isoVersDateTexte,
  joursDansMois,
  completerJourMois,
  masquerDate,
  messageDateInexistante,
  segmentSousCurseur,
  validerDate,
  verifierDateEnSaisie,
} from './dates';

describe('masque de saisie JJ/MM/AAAA', () => {
  it('inserts the slashes as the digits 2,0,1,1,2,0,2,6 are typed one by one', () => {
    const vus: string[] = [];
    let texte = '';
    for (const touche of '20112026') {
      texte = masquerDate(texte + touche);
      vus.push(texte);
    }
    expect(vus).toEqual(['2', '20', '20/1', '20/11', '20/11/2', '20/11/20', '20/11/202', '20/11/2026']);
  });

  it('completes a one-digit day and month when a slash follows them: 4, /, 1, /, 2027', () => {
    const vus: string[] = [];
    let texte = '';
    for (const touche of '4/1/2027') {
      texte = masquerDate(texte + touche);
      vus.push(texte);
    }
    expect(vus).toEqual(['4', '04', '04/1', '04/01', '04/01/2', '04/01/20', '04/01/202', '04/01/2027']);
  });

  it.each<[string, number, { texte: string; curseur: number }]>([
    ['4/', 2, { texte: '04/', curseur: 3 }],
    ['4/1/', 4, { texte: '04/01/', curseur: 6 }],
    ['4/1/2027', 0, { texte: '4/1/2027', curseur: 0 }],
    ['20/0/2026', 4, { texte: '20/0/2026', curseur: 4 }],
    ['4/1/2027', 8, { texte: '04/01/2027', curseur: 10 }],
    ['20/11', 5, { texte: '20/11', curseur: 5 }],
  ])('completing %j moves a caret at %d along', (brut, curseur, attendu) => {
    expect(completerJourMois(brut, curseur)).toEqual(attendu);
  });

  it.each([
    ['2026-11-20', '20/11/2026'],
    [' 2026-11-20T08:00:00Z ', '20/11/2026'],
    ['20.11.2026', '20/11/2026'],
    ['20-11-2026', '20/11/2026'],
    ['abc', ''],
    ['20//', '20'],
    ['20/11/', '20/11'],
    ['201120261234', '20/11/2026'],
    ['', ''],
    ['4/1/2027', '04/01/2027'],
    ['4/', '04'],
    ['04/1/', '04/01'],
    ['14/1/2027', '14/01/2027'],
    ['4.1.2027', '04/01/2027'],
    [' 4 / 1 / 2027', '04/01/2027'],
    ['4/11/2027', '04/11/2027'],
    ['41', '41'],
  ])('masks %j as %j', (brut, attendu) => {
    expect(masquerDate(brut)).toBe(attendu);
  });
});

describe('validation complète', () => {
  it.each([
    ['29/11/2026', true, undefined, '2026-11-29'],
    [' 29/02/2028 ', true, undefined, '2028-02-29'],
    ['01/01/1900', true, undefined, '1900-01-01'],
    ['31/12/2100', true, undefined, '2100-12-31'],
    ['29/02/2000', true, undefined, '2000-02-29'],
    ['29/02/2026', false, messageDateInexistante('29/02/2026'), undefined],
    ['29/02/2027', false, messageDateInexistante('29/02/2027'), undefined],
    ['29/02/1900', false, messageDateInexistante('29/02/1900'), undefined],
    ['31/02/2026', false, messageDateInexistante('31/02/2026'), undefined],
    ['31/04/2026', false, messageDateInexistante('31/04/2026'), undefined],
    ['00/05/2026', false, messageDateInexistante('00/05/2026'), undefined],
    ['32/13/2026', false, MESSAGE_MOIS, undefined],
    ['15/00/2026', false, MESSAGE_MOIS, undefined],
    ['12/05/1899', false, MESSAGE_ANNEE, undefined],
    ['12/05/2101', false, MESSAGE_ANNEE, undefined],
    ['20/11/20', false, MESSAGE_FORMAT_DATE, undefined],
    ['2026-11-20', false, MESSAGE_FORMAT_DATE, undefined],
    ['aa/bb/cccc', false, MESSAGE_FORMAT_DATE, undefined],
    ['', false, MESSAGE_FORMAT_DATE, undefined],
  ])('%j → valide %s', (texte, valide, erreur, iso) => {
    expect(validerDate(texte)).toEqual({ valide, ...(erreur ? { erreur } : {}), ...(iso ? { iso } : {}) });
  });

  it('names the trimmed text as typed in the calendar message', () => {
    expect(validerDate(' 31/04/2026 ').erreur).toBe("La date 31/04/2026 n'existe pas dans le calendrier.");
  });
});

describe('contrôle pendant la frappe', () => {
  it.each([
    ['', true, MESSAGE_DATE_OBLIGATOIRE],
    ['   ', false, null],
    ['3', true, null],
    ['32', false, MESSAGE_JOUR],
    ['00', false, MESSAGE_JOUR],
    ['15/1', false, null],
    ['15/13', false, MESSAGE_MOIS],
    ['32/13/2026', false, MESSAGE_JOUR],
    ['31/04/202', false, null],
    ['31/04/2026', false, messageDateInexistante('31/04/2026')],
    ['12/05/1899', false, MESSAGE_ANNEE],
    ['20/11/2026', true, null],
  ])('%j (obligatoire %s) → %j', (texte, obligatoire, erreur) => {
    const r = verifierDateEnSaisie(texte, obligatoire);
    expect(r.erreur ?? null).toBe(erreur);
    expect(r.valide).toBe(erreur === null);
  });
});

describe('opérations partagées', () => {
  it.each([
    ['2026-11-20', '20/11/2026'],
    ['  2026-03-05 10:00', '05/03/2026'],
    ['20/11/2026', '20/11/2026'],
    ['n\'importe quoi', 'n\'importe quoi'],
  ])('ISO → texte: %j gives %j', (entree, attendu) => {
    expect(isoVersDateTexte(entree)).toBe(attendu);
  });

  it('writes today as JJ/MM/AAAA in local time, zero-padded', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    try {
      vi.setSystemTime(new Date(2026, 2, 5, 23, 59));
      expect(aujourdhuiTexte()).toBe('05/03/2026');
    } finally {
      vi.useRealTimers();
    }
  });

  it.each([
    ['29/11/2026', '2026-11-29'],
    ['01/12/2025', '2025-12-01'],
    ['20/11', '20/11'],
    [undefined, ''],
    [null, ''],
  ])('sort key of %j is %j', (valeur, cle) => {
    expect(cleTriDate(valeur)).toBe(cle);
  });

  it('sorts dates chronologically across years through the key', () => {
    const tri = ['01/12/2025', '29/11/2026', '05/01/2026'].sort((a, b) => cleTriDate(a).localeCompare(cleTriDate(b)));
    expect(tri).toEqual(['01/12/2025', '05/01/2026', '29/11/2026']);
  });

  it.each([
    [2, 2028, 29],
    [2, 2026, 28],
    [2, 2100, 28],
    [4, 2026, 30],
    [12, 2026, 31],
  ])('month %i of %i has %i days', (mois, annee, jours) => {
    expect(joursDansMois(mois, annee)).toBe(jours);
  });

  it.each([
    [2, 2026, 6], // 1 February 2026 is a Sunday
    [6, 2026, 0], // 1 June 2026 is a Monday
    [11, 2026, 6], // 1 November 2026 is a Sunday
    [1, 1920, 3], // 1 January 1920 is a Thursday
  ])('blank cells before the 1st of %i/%i: %i', (mois, annee, vides) => {
    expect(decalageLundi(mois, annee)).toBe(vides);
  });

  it.each([
    [0, [0, 2]],
    [2, [0, 2]],
    [3, [3, 5]],
    [5, [3, 5]],
    [6, [6, 10]],
    [10, [6, 10]],
  ])('caret at %i selects %j', (position, segment) => {
    expect(segmentSousCurseur(position)).toEqual(segment);
  });
});

describe('jours ajoutés à une date', () => {
  it.each([
    ['01/12/2026', 30, '31/12/2026'],
    ['15/12/2026', 30, '14/01/2027'],
    ['31/01/2028', 30, '01/03/2028'],
    ['31/01/2027', 30, '02/03/2027'],
    ['15/02/2027', 30, '17/03/2027'],
    ['4/1/2027', 30, null],
    ['31/02/2027', 30, null],
  ])('%s + %i jours → %s', (date, jours, attendu) => {
    expect(ajouterJours(date, jours)).toBe(attendu);
  });
});
