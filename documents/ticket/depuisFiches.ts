/**
 * A receipt's figures from a sale's records: every line of the document (the records sharing its
 * number), the article named by its designation, the document's totals. Pure.
 */
import type { DefinitionModule, Fiche } from '../../app/definitions/types';
import { enNombre } from '../../app/format';
import { comparerLignes, designationReference, lignesDuNumero } from '../../app/lignes';
import { documentSelonStatut } from '../documentSelonStatut';
import type { StructureLue } from '../requete';
import type { DonneesTicket, LargeurTicket, LigneTicket } from './description';

const texte = (v: unknown) => (v === null || v === undefined ? '' : String(v).trim());

// One rule for naming a referenced article and for gathering a document's lines, shared with the
// documents of several lines.
export { designationReference };

/** The records of the document `fiche` belongs to, in line order (itself alone without a number). */
export function lignesDuDocument(fiche: Fiche, fiches: readonly Fiche[], cleNumero: string): Fiche[] {
  const numero = texte(fiche[cleNumero]);
  const memes = numero === '' ? [fiche] : lignesDuNumero(fiches, cleNumero, numero);
  return memes.some((f) => f.id === fiche.id) ? memes : [fiche, ...memes].sort(comparerLignes);
}

/** "JJ/MM/AAAA HH:MM": the sale's date and the time its first line was recorded (local time). */
function horodatage(date: string, creeLe: unknown): string {
  const instant = new Date(texte(creeLe));
  if (Number.isNaN(instant.getTime())) return date;
  const heure = `${String(instant.getHours()).padStart(2, '0')}:${String(instant.getMinutes()).padStart(2, '0')}`;
  return date ? `${date} ${heure}` : heure;
}

export function donneesTicket(
  lignes: readonly Fiche[],
  contexte: {
    module: Pick<DefinitionModule, 'objetCentral' | 'documentsSelonStatut'> & Required<Pick<DefinitionModule, 'ticket'>>;
    references: readonly Fiche[];
    cleCodeReference: string;
    structure: StructureLue;
    devise: string;
    caissier: string;
    largeurMm: LargeurTicket;
  },
): DonneesTicket {
  const d = contexte.module.ticket;
  const premiere = lignes[0] ?? {};
  const date = texte(premiere[d.date]);
  const document = documentSelonStatut(contexte.module, premiere, date);
  const somme = (cle: string) => lignes.reduce((s, l) => s + enNombre(l[cle]), 0);
  const lignesTicket: LigneTicket[] = lignes.map((l) => ({
    designation: designationReference(l[d.article], contexte.references, contexte.cleCodeReference),
    quantite: enNombre(l[d.quantite]),
    prixUnitaire: enNombre(l[d.prixUnitaire]),
    montant: enNombre(l[d.montant]),
  }));
  return {
    structure: contexte.structure,
    numero: texte(premiere[d.numero]),
    horodatage: horodatage(date, premiere.cree_le),
    lignes: lignesTicket,
    total: somme(d.montant),
    verse: somme(d.verse),
    reste: somme(d.reste),
    modePaiement: texte(premiere[d.modePaiement]),
    caissier: contexte.caissier,
    devise: contexte.devise,
    largeurMm: contexte.largeurMm,
    ...(document.champsOmis.includes(d.verse) ? { devis: { titre: document.titre.toUpperCase(), validite: document.validite } } : {}),
  };
}
