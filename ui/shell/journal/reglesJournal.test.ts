import { describe, expect, it } from 'vitest';
import type { EntreeJournal } from '../../../app/store';
import { empreinteCourte, entreesReculees, horodatageAffiche, messageVerification } from './reglesJournal';

describe('journal screen texts', () => {
  it('shows the instant without "T" nor milliseconds, and the digest by its 12 first characters', () => {
    expect(horodatageAffiche('2026-11-29T08:15:00.000Z')).toBe('2026-11-29 08:15:00');
    expect(empreinteCourte('0123456789abcdef'.repeat(4))).toBe('0123456789ab');
  });

  it.each([
    [{ intact: true, total: 1 }, 'Chaîne SHA-256 intacte (1 entrées).'],
    [{ intact: true, total: 0 }, 'Chaîne SHA-256 intacte (0 entrées).'],
    [{ intact: false, total: 5, anomalieIndex: 0 }, "Anomalie détectée à l'index 0."],
    [{ intact: false, total: 5, anomalieIndex: 3 }, "Anomalie détectée à l'index 3."],
    [{ intact: true, total: 9, horlogeReculee: [4] }, 'Chaîne SHA-256 intacte (9 entrées). Horloge reculée : 1 entrée(s) datée(s) avant la précédente (index 4).'],
    [
      { intact: false, total: 9, anomalieIndex: 8, horlogeReculee: [1, 2, 3, 4, 5, 6] },
      "Anomalie détectée à l'index 8. Horloge reculée : 6 entrée(s) datée(s) avant la précédente (index 1, 2, 3, 4, 5, …).",
    ],
  ])('reports %j as %s', (resultat, texte) => {
    expect(messageVerification(resultat)).toBe(texte);
  });
});

it('marks the shown entries dated before the one preceding them, the oldest shown against the entry before it', () => {
  const e = (id: string, horodatage: string) => ({ id, horodatage }) as EntreeJournal;
  // Newest first: d was made after c though dated earlier; a after the hidden z, dated earlier too.
  const recentes = [e('d', '2026-01-01T10:00:00.000Z'), e('c', '2027-01-01T10:00:00.000Z'), e('b', '2027-01-01T09:00:00.000Z'), e('a', '2026-06-01T00:00:00.000Z')];
  expect(entreesReculees(recentes, e('z', '2026-07-01T00:00:00.000Z'))).toEqual(new Set(['d', 'a']));
  expect(entreesReculees(recentes)).toEqual(new Set(['d']));
});
