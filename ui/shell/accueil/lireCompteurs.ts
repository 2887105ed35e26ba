import { MODULES } from '../../../app/definitions';
import { lireTable } from '../../../app/store';
import { compteursDepuisTables, type CompteursAccueil } from './compteurs';

/** Counts of the owner's installation, read from the store (tables read whole, in parallel). */
export async function lireCompteurs(): Promise<CompteursAccueil> {
  const tables = await Promise.all(MODULES.map((m) => lireTable(m.table)));
  return compteursDepuisTables(Object.fromEntries(MODULES.map((m, i) => [m.table, tables[i]])));
}
