import { nombre } from '../definitions/nombres';
import type { DefinitionLignes, DefinitionModule, Fiche } from '../definitions/types';

const texte = (v: unknown): string => (v === undefined || v === null ? '' : String(v).trim());

/** The document number: the value of the module's first field. */
export function numeroDocument(module: Pick<DefinitionModule, 'champs'>, fiche: Fiche): string {
  const cle = module.champs[0]?.cle;
  return cle ? texte(fiche[cle]) : '';
}

/** Lines saved together are created one millisecond apart, in order: oldest first, then by id for equal instants. */
export function comparerLignes(a: Fiche, b: Fiche): number {
  const ca = texte(a.cree_le);
  const cb = texte(b.cree_le);
  if (ca !== cb) return ca < cb ? -1 : 1;
  const ia = texte(a.id);
  const ib = texte(b.id);
  return ia < ib ? -1 : ia > ib ? 1 : 0;
}

/** The records sharing a document number in `cleNumero`, in line order; none for an empty number. */
export function lignesDuNumero<T extends Fiche>(fiches: readonly T[], cleNumero: string, numero: string): T[] {
  if (numero === '') return [];
  return fiches.filter((f) => texte(f[cleNumero]) === numero).sort(comparerLignes);
}

/** The lines of one document of a module: the records sharing its first field's value. */
export function lignesDocument<T extends Fiche>(module: Pick<DefinitionModule, 'champs'>, fiches: readonly T[], numero: string): T[] {
  const cle = module.champs[0]?.cle;
  return cle ? lignesDuNumero(fiches, cle, numero) : [];
}

/** Fields shared by every line: all but the per-line ones and the computed ones. */
export function champsPartages(module: DefinitionModule, lignes: DefinitionLignes): string[] {
  return module.champs
    .filter((c) => c.type !== 'calcule' && !lignes.champs.includes(c.cle) && c.cle !== lignes.paye)
    .map((c) => c.cle);
}

export interface TotauxDocument {
  total: number;
  paye: number;
  reste: number;
}

/** Total, paid and remainder of a document from its stored lines. */
export function totauxDocument(lignes: DefinitionLignes, fiches: readonly Fiche[]): TotauxDocument {
  let total = 0;
  let paye = 0;
  for (const f of fiches) {
    total += nombre(f[lignes.total]);
    paye += nombre(f[lignes.paye]);
  }
  return { total, paye, reste: Math.max(0, total - paye) };
}

/** A quote turned into a sale: the status its lines take for the payment entered. */
export function statutTransformation(
  transformation: NonNullable<DefinitionLignes['transformation']>,
  total: number,
  paye: number,
): string {
  if (paye >= total && total > 0) return transformation.payee;
  if (paye > 0) return transformation.partielle;
  return transformation.sansPaiement;
}
