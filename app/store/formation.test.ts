import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { lireProgressions, soumettreEvaluation, supprimerBase, type ProgressionLue, type ProgressionStockee } from './index';

beforeEach(supprimerBase);

/** A marking that keeps the stored reference and the best note, as the course does. */
function noter(score: number, reference: string) {
  return (stockee: ProgressionLue | undefined): ProgressionStockee => {
    const note = Math.max(typeof stockee?.note === 'number' ? stockee.note : 0, score);
    return {
      id: 'Awa::module1',
      apprenant_id: 'Awa',
      module_id: 'module1',
      etat: note >= 14 ? 'reussi' : 'en_cours',
      note,
      reference: typeof stockee?.reference === 'string' ? stockee.reference : reference,
    };
  };
}

describe('soumettreEvaluation', () => {
  it('marks overlapping submissions one after the other: one reference, the best note', async () => {
    await Promise.all([
      soumettreEvaluation('Awa::module1', noter(16, 'CERT-A')),
      soumettreEvaluation('Awa::module1', noter(8, 'CERT-B')),
    ]);
    const lues = await lireProgressions();
    expect(lues).toHaveLength(1);
    expect(lues[0]).toMatchObject({ note: 16, reference: 'CERT-A', etat: 'reussi' });
  });

  it('writes nothing when the marking throws', async () => {
    await expect(
      soumettreEvaluation('x', () => {
        throw new Error('refus');
      }),
    ).rejects.toThrow();
    expect(await lireProgressions()).toEqual([]);
  });
});
