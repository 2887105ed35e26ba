import { nombre } from '../definitions/nombres';
import type { DefinitionLignes, DefinitionModule, Fiche, TitreParStatut } from '../definitions/types';

const texte = (v: unknown): string => (v === undefined || v === null ? '' : String(v).trim());

/** The document number: the value of the module's first field. */
export function numeroDocument(module: Pick<DefinitionModule, 'champs'>, fiche: Fiche): string {
  const cle = module.champs[0]?.cle;
  return cle ? texte(fiche[cle]) : '';
}

/**
 * The lines of one document: the records sharing its number, oldest line first (lines saved
 * together are created one millisecond apart, in order), then by id for equal instants.
 */
export function lignesDocument<T extends Fiche>(module: Pick<DefinitionModule, 'champs'>, fiches: readonly T[], numero: string): T[] {
  if (numero === '') return [];
  return fiches
    .filter((f) => numeroDocument(module, f) === numero)
    .sort((a, b) => {
      const ca = texte(a.cree_le);
      const cb = texte(b.cree_le);
      if (ca !== cb) return ca < cb ? -1 : 1;
      const ia = texte(a.id);
      const ib = texte(b.id);
      return ia < ib ? -1 : ia > ib ? 1 : 0;
    });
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

/** The status rule of a document's title ("DEVIS" for a quote…), or the default one. */
export function titreParStatut(lignes: DefinitionLignes, statut: unknown): TitreParStatut {
  const s = texte(statut);
  return lignes.titresParStatut.find((t) => t.statut === s) ?? { statut: s, titre: lignes.titre };
}

/** "JJ/MM/AAAA" plus a number of days, or undefined when the date does not read. */
export function dateAjoutee(date: string, jours: number): string | undefined {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(date.trim());
  if (!m) return undefined;
  const d = new Date(Date.UTC(Number(m[3]), Number(m[2]) - 1, Number(m[1])));
  if (d.getUTCDate() !== Number(m[1]) || d.getUTCMonth() !== Number(m[2]) - 1) return undefined;
  d.setUTCDate(d.getUTCDate() + jours);
  const deux = (n: number) => String(n).padStart(2, '0');
  return `${deux(d.getUTCDate())}/${deux(d.getUTCMonth() + 1)}/${d.getUTCFullYear()}`;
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
