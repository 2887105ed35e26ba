import { base } from './base';
import { executer } from './erreurs';
import type { ProgressionLue, ProgressionStockee } from './types';

/** Every record of the `formation` table, as stored. */
export function lireProgressions(): Promise<ProgressionLue[]> {
  return executer(async () => (await base().formation.toArray()) as ProgressionLue[]);
}

/**
 * Reads one progress record, marks against it and writes the result whole, in one read-write
 * transaction: two submissions that overlap (a double click, a second tab) are marked one after
 * the other, so the second sees the first's reference and best mark.
 */
export function soumettreEvaluation(
  id: string,
  noter: (stockee: ProgressionLue | undefined) => ProgressionStockee,
): Promise<ProgressionStockee> {
  return executer(async () => {
    const db = base();
    return db.transaction('rw', db.formation, async () => {
      const stockee = (await db.formation.get(id)) as ProgressionLue | undefined;
      const nouvelle = noter(stockee);
      await db.formation.put(nouvelle);
      return nouvelle;
    });
  });
}
