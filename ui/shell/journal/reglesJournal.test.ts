import { describe, expect, it } from 'vitest';
import { empreinteCourte, horodatageAffiche, messageVerification } from './reglesJournal';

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
  ])('reports %j as %s', (resultat, texte) => {
    expect(messageVerification(resultat)).toBe(texte);
  });
});
