import { describe, expect, it } from 'vitest';
import { compteursDepuisTables, totalCompteurs } from './compteurs';

describe('home counts', () => {
  it('count examples and real records, never training records, per module', () => {
    const compteurs = compteursDepuisTables({
      catalogue_quincaillerie: [{ est_formation: false }, { est_formation: undefined }, { est_formation: true }, {}],
      caisse_quincaillerie: [{ est_formation: true }],
      table_inconnue: [{}],
    });
    expect(compteurs).toEqual({ module1: 3, module2: 0, module3: 0, module4: 0, module5: 0 });
    expect(totalCompteurs(compteurs)).toBe(3);
    expect(totalCompteurs(null)).toBe(0);
  });
});
