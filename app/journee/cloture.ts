/** The evening cash close: what the day brought in and took out by payment mode, and the drawer. Pure. */
import { montant, payeAuComptoir, tablesRetenues, texte, type RolesJournee, type TablesJournee } from './retenues';
import type { MontantParMode } from './chiffres';

export interface ChiffresCloture {
  jour: string;
  ventesParMode: MontantParMode[];
  recouvrements: number;
  entreesParMode: MontantParMode[];
  sortiesParMode: MontantParMode[];
  totalEncaisse: number;
  totalSorties: number;
  /** Cash that should be in the drawer: cash takings less cash paid out. */
  especesAttendues: number;
}

function parMode(lignes: readonly { mode: unknown; montant: number }[]): MontantParMode[] {
  const modes = new Map<string, number>();
  for (const l of lignes) {
    if (l.montant === 0) continue;
    const m = texte(l.mode) || 'Non précisé';
    modes.set(m, (modes.get(m) ?? 0) + l.montant);
  }
  return [...modes].map(([mode, n]) => ({ mode, montant: n })).sort((a, b) => a.mode.localeCompare(b.mode, 'fr'));
}

const total = (liste: readonly MontantParMode[]) => liste.reduce((s, l) => s + l.montant, 0);
const enEspeces = (liste: readonly MontantParMode[], especes: string) => liste.find((l) => l.mode === especes)?.montant ?? 0;

export function chiffresCloture(tables: TablesJournee, roles: RolesJournee, jour: string): ChiffresCloture {
  const t = tablesRetenues(tables, roles);
  const { ventes: v, caisse: c } = roles;
  const ventes = t.ventes.filter((f) => texte(f[v.date]) === jour);
  const caisse = t.caisse.filter((f) => texte(f[c.date]) === jour);
  const ventesParMode = parMode(ventes.map((f) => ({ mode: f[v.mode], montant: payeAuComptoir(f, v) })));
  const entreesParMode = parMode(caisse.map((f) => ({ mode: f[c.mode], montant: montant(f, c.entree) })));
  const sortiesParMode = parMode(caisse.map((f) => ({ mode: f[c.mode], montant: montant(f, c.sortie) })));
  return {
    jour,
    ventesParMode,
    recouvrements: caisse.filter((f) => texte(f[c.type]) === c.typeRecouvrement).reduce((s, f) => s + montant(f, c.entree), 0),
    entreesParMode,
    sortiesParMode,
    totalEncaisse: total(ventesParMode) + total(entreesParMode),
    totalSorties: total(sortiesParMode),
    especesAttendues: enEspeces(ventesParMode, c.modeEspeces) + enEspeces(entreesParMode, c.modeEspeces) - enEspeces(sortiesParMode, c.modeEspeces),
  };
}
