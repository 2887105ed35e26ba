/** The day's figures of the home screen, from the records as they stand. Pure. */
import type { Fiche } from '../definitions/types';
import { montant, payeAuComptoir, tablesRetenues, texte, type RolesJournee, type TablesJournee } from './retenues';
import { grouperParPartie } from './parties';

export interface MontantParMode {
  mode: string;
  montant: number;
}

export interface ChiffresJour {
  ventesDuJour: number;
  /** Sales paid today plus today's cash-book entries. */
  encaisseDuJour: number;
  parMode: MontantParMode[];
  creditsClients: number;
  clientsEnCredit: number;
  dettesFournisseurs: number;
  fournisseursCreanciers: number;
  /** What came in today less what went out of the cash book today. */
  soldeDuJour: number;
  alertesStock: Fiche[];
}

export const ALERTES_STOCK_MAX = 8;

/** `jour` is the date text of the day (JJ/MM/AAAA), as the records hold it. */
export function chiffresDuJour(tables: TablesJournee, roles: RolesJournee, jour: string): ChiffresJour {
  const t = tablesRetenues(tables, roles);
  const { ventes: v, achats: a, caisse: c, stock: s } = roles;
  const ventesJour = t.ventes.filter((f) => texte(f[v.date]) === jour);
  const caisseJour = t.caisse.filter((f) => texte(f[c.date]) === jour);
  const modes = new Map<string, number>();
  const ajouter = (mode: unknown, n: number) => {
    if (n === 0) return;
    const m = texte(mode) || 'Non précisé';
    modes.set(m, (modes.get(m) ?? 0) + n);
  };
  for (const f of ventesJour) ajouter(f[v.mode], payeAuComptoir(f, v));
  for (const f of caisseJour) ajouter(f[c.mode], montant(f, c.entree));
  const somme = (fiches: readonly Fiche[], cle: string) => fiches.reduce((total, f) => total + montant(f, cle), 0);
  const encaisse = ventesJour.reduce((s, f) => s + payeAuComptoir(f, v), 0) + somme(caisseJour, c.entree);
  const clients = grouperParPartie(t.ventes, v);
  const fournisseurs = grouperParPartie(t.achats, a);
  const alertes = t.stock
    .filter((f) => montant(f, s.quantite) <= montant(f, s.seuil))
    .sort((x, y) => montant(x, s.quantite) - montant(y, s.quantite))
    .slice(0, ALERTES_STOCK_MAX);
  return {
    ventesDuJour: somme(ventesJour, v.total),
    encaisseDuJour: encaisse,
    parMode: [...modes].map(([mode, n]) => ({ mode, montant: n })).sort((x, y) => y.montant - x.montant || x.mode.localeCompare(y.mode, 'fr')),
    creditsClients: clients.reduce((total, p) => total + p.reste, 0),
    clientsEnCredit: clients.length,
    dettesFournisseurs: fournisseurs.reduce((total, p) => total + p.reste, 0),
    fournisseursCreanciers: fournisseurs.length,
    soldeDuJour: encaisse - somme(caisseJour, c.sortie),
    alertesStock: alertes,
  };
}
