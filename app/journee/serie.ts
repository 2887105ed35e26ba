/** The last days' sales and cash balance, one point a day, for the home screen's chart. Pure. */
import { montant, payeAuComptoir, tablesRetenues, texte, type RolesJournee, type TablesJournee } from './retenues';

export interface PointJour {
  /** JJ/MM/AAAA */
  date: string;
  ventes: number;
  /** Sales paid and cash-book entries, less cash-book exits. */
  solde: number;
}

function versDate(jour: string): Date | undefined {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(jour);
  return m ? new Date(Date.UTC(Number(m[3]), Number(m[2]) - 1, Number(m[1]))) : undefined;
}

const versTexte = (d: Date) =>
  `${String(d.getUTCDate()).padStart(2, '0')}/${String(d.getUTCMonth() + 1).padStart(2, '0')}/${d.getUTCFullYear()}`;

/** The `n` days ending on `jour`, oldest first. */
export function joursPrecedents(jour: string, n: number): string[] {
  const fin = versDate(jour);
  if (!fin) return [];
  return Array.from({ length: n }, (_, i) => versTexte(new Date(fin.getTime() - (n - 1 - i) * 86_400_000)));
}

export function serieJours(tables: TablesJournee, roles: RolesJournee, jour: string, n = 30): PointJour[] {
  const t = tablesRetenues(tables, roles);
  const { ventes: v, caisse: c } = roles;
  const points = new Map(joursPrecedents(jour, n).map((d) => [d, { date: d, ventes: 0, solde: 0 }]));
  for (const f of t.ventes) {
    const p = points.get(texte(f[v.date]));
    if (!p) continue;
    p.ventes += montant(f, v.total);
    p.solde += payeAuComptoir(f, v);
  }
  for (const f of t.caisse) {
    const p = points.get(texte(f[c.date]));
    if (p) p.solde += montant(f, c.entree) - montant(f, c.sortie);
  }
  return [...points.values()];
}

/** A real calendar day written JJ/MM/AAAA ("31/02/2027" is not one). */
export function estJourValide(jour: string): boolean {
  const d = versDate(jour);
  return d !== undefined && versTexte(d) === jour;
}
