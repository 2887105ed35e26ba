/**
 * Counter receipts on the system's printer, through the desktop window: the printers it knows,
 * and a receipt sent to one of them (or to the system's print dialog). Outside the window there is
 * no such printing: the receipt is saved and the browser prints it.
 */
import { pontHote, texteErreur } from './pont';

export interface ImprimanteSysteme {
  nom: string;
  parDefaut: boolean;
}

/** The system's printers, or none outside the window or when the host cannot tell. */
export async function listerImprimantes(): Promise<ImprimanteSysteme[]> {
  const hote = pontHote();
  if (!hote) return [];
  try {
    const liste = await hote.invoke('lister_imprimantes', {});
    return Array.isArray(liste)
      ? liste.filter((i): i is ImprimanteSysteme => typeof i?.nom === 'string').map((i) => ({ nom: i.nom, parDefaut: i.parDefaut === true }))
      : [];
  } catch {
    return [];
  }
}

export type ResultatImpressionTicket = { ok: true; imprimante: string; message: string } | { ok: false; message: string };

/**
 * Sends a receipt PDF (one page `largeurMm` × `hauteurMm`) to `imprimante`, or to the printer the
 * user picks in the system's dialog when it is empty. Succeeds only once the print system took it.
 */
export async function imprimerTicket(
  pdf: Blob,
  options: { imprimante: string; largeurMm: number; hauteurMm: number; titre: string },
): Promise<ResultatImpressionTicket> {
  const hote = pontHote();
  if (!hote) return { ok: false, message: "L'impression directe n'existe que dans la fenêtre de l'application." };
  try {
    const contenu = new Uint8Array(await pdf.arrayBuffer());
    const r = (await hote.invoke('imprimer_ticket', { contenu, ...options, hauteurMm: Math.max(1, Math.ceil(options.hauteurMm)) })) as { imprimante?: unknown };
    const nom = typeof r?.imprimante === 'string' ? r.imprimante : options.imprimante;
    return { ok: true, imprimante: nom, message: `Ticket envoyé à ${nom}.` };
  } catch (erreur) {
    return { ok: false, message: `Ticket non imprimé : ${texteErreur(erreur)}` };
  }
}
