/** This computer's receipt settings: the paper width of its till printer, and that printer. */
import { ecrireCle, lireCle, stockageLocal, type StockageCles } from '../../app/plateforme/stockage-navigateur';
import { LARGEURS_TICKET, type LargeurTicket } from '../ticket/description';

export interface PreferencesTicket {
  largeurMm: LargeurTicket;
  /** The printer receipts go to without a dialog; empty: the system's print dialog each time. */
  imprimante: string;
}

export const CLE_TICKET = 'zelvar-ticket-v1';
export const TICKET_PAR_DEFAUT: Readonly<PreferencesTicket> = Object.freeze({ largeurMm: 80, imprimante: '' });

export function normaliserPreferencesTicket(brut: unknown): PreferencesTicket {
  const o = typeof brut === 'object' && brut !== null && !Array.isArray(brut) ? (brut as Record<string, unknown>) : {};
  const largeur = LARGEURS_TICKET.find((l) => l === o.largeurMm) ?? TICKET_PAR_DEFAUT.largeurMm;
  const imprimante = typeof o.imprimante === 'string' ? o.imprimante.slice(0, 256) : '';
  return { largeurMm: largeur, imprimante };
}

export function lirePreferencesTicket(stockage: StockageCles | null = stockageLocal()): PreferencesTicket {
  const texte = lireCle(stockage, CLE_TICKET);
  if (texte === null) return { ...TICKET_PAR_DEFAUT };
  try {
    return normaliserPreferencesTicket(JSON.parse(texte));
  } catch {
    return { ...TICKET_PAR_DEFAUT };
  }
}

export function ecrirePreferencesTicket(p: PreferencesTicket, stockage: StockageCles | null = stockageLocal()): void {
  ecrireCle(stockage, CLE_TICKET, JSON.stringify(normaliserPreferencesTicket(p)));
}
