/**
 * A counter receipt made and handed on: saved like the other documents, or sent to the system's
 * printer from the desktop window. Each returns the one line the user reads; none throws.
 */
import { enregistrerContenu, imprimerTicket } from '../../app/hote/hote';
import { rendrePdf } from '../pdf/rendu';
import { descriptionTicket, nomFichierTicket, type DonneesTicket } from './description';

const texte = (e: unknown) => (e instanceof Error ? e.message : String(e));

async function rendre(donnees: DonneesTicket): Promise<Blob> {
  const r = await rendrePdf({ description: descriptionTicket(donnees) });
  if (!r.ok) throw new Error(r.message);
  return r.pdf;
}

/** The page height of a one-page PDF the engine wrote, in millimetres (its media box, in points). */
export function hauteurPageMm(pdf: string): number | undefined {
  const boite = /\/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]/.exec(pdf);
  if (!boite) return undefined;
  const hauteur = Number(boite[4]) - Number(boite[2]);
  return Number.isFinite(hauteur) && hauteur > 0 ? (hauteur * 25.4) / 72 : undefined;
}

export async function enregistrerTicket(donnees: DonneesTicket): Promise<{ ok: boolean; message: string }> {
  try {
    const pdf = await rendre(donnees);
    const r = await enregistrerContenu(nomFichierTicket(donnees.numero), 'application/pdf', pdf, false);
    return { ok: r.ok, message: r.ok ? `Ticket de caisse prêt. ${r.message}` : r.message };
  } catch (e) {
    return { ok: false, message: `Ticket de caisse impossible : ${texte(e)}` };
  }
}

/** Sends the receipt to `imprimante` (empty: the system's print dialog), at its paper's size. */
export async function envoyerTicket(donnees: DonneesTicket, imprimante: string): Promise<{ ok: boolean; message: string }> {
  try {
    const pdf = await rendre(donnees);
    // The engine writes its page objects as plain text: the media box is there to read.
    const hauteurMm = hauteurPageMm(new TextDecoder('latin1').decode(await pdf.arrayBuffer()));
    if (hauteurMm === undefined) return { ok: false, message: 'Ticket non imprimé : taille de page illisible.' };
    return await imprimerTicket(pdf, { imprimante, largeurMm: donnees.largeurMm, hauteurMm, titre: `Ticket ${donnees.numero}` });
  } catch (e) {
    return { ok: false, message: `Ticket non imprimé : ${texte(e)}` };
  }
}
