/**
 * Who owes the shop, and whom it owes: the open documents grouped by customer or supplier, and a
 * payment shared out over a party's oldest documents first. Pure.
 */
import { nombre } from '../definitions/nombres';
import type { Fiche } from '../definitions/types';
import { texte } from './retenues';

interface RolePartie {
  date: string;
  total: string;
  verse: string;
  reste: string;
  partie: string;
}

/** A party's name as it is grouped: case, accents and repeated spaces do not count. */
export function clePartie(nom: unknown): string {
  return texte(nom).normalize('NFD').replace(/[\u0300-\u036f]/g, '').replace(/\s+/g, ' ').toLocaleLowerCase('fr');
}

/** JJ/MM/AAAA as a sortable AAAAMMJJ; anything else sorts last. */
export function cleDate(date: unknown): string {
  const m = /^(\d{2})\/(\d{2})\/(\d{4})$/.exec(texte(date));
  return m ? `${m[3]}${m[2]}${m[1]}` : '99999999';
}

export interface Partie {
  cle: string;
  /** The name as most recently written. */
  nom: string;
  reste: number;
  /** Open documents, oldest first. */
  ouverts: Fiche[];
  plusAncienne: string;
}

const estOuvert = (f: Fiche, role: RolePartie) => nombre(f[role.reste]) > 0;

function ordreAnciennete(role: RolePartie) {
  return (a: Fiche, b: Fiche) =>
    cleDate(a[role.date]).localeCompare(cleDate(b[role.date])) || texte(a.cree_le).localeCompare(texte(b.cree_le));
}

/** The parties with something left to pay, the largest amount first. */
export function grouperParPartie(fiches: readonly Fiche[], role: RolePartie): Partie[] {
  const parCle = new Map<string, Fiche[]>();
  for (const f of fiches) {
    if (!estOuvert(f, role)) continue;
    const cle = clePartie(f[role.partie]);
    if (cle === '') continue;
    const liste = parCle.get(cle);
    if (liste) liste.push(f);
    else parCle.set(cle, [f]);
  }
  return [...parCle]
    .map(([cle, liste]) => {
      const ouverts = liste.sort(ordreAnciennete(role));
      return {
        cle,
        nom: texte(ouverts[ouverts.length - 1]![role.partie]),
        reste: ouverts.reduce((s, f) => s + nombre(f[role.reste]), 0),
        ouverts,
        plusAncienne: texte(ouverts[0]![role.date]),
      };
    })
    .sort((a, b) => b.reste - a.reste || a.nom.localeCompare(b.nom, 'fr'));
}

export interface Affectation {
  fiche: Fiche;
  /** Paid on this document by this payment. */
  montant: number;
  /** What stays owed on it afterwards. */
  reste: number;
}

export class PaiementRefuse extends Error {
  override name = 'PaiementRefuse';
}

/**
 * Shares `somme` over the open documents, oldest first, each up to what it still owes. A payment
 * of nothing, or above what is owed, is refused.
 */
export function repartirPaiement(ouverts: readonly Fiche[], somme: number, role: Pick<RolePartie, 'reste'>): Affectation[] {
  if (!Number.isSafeInteger(somme) || somme <= 0) throw new PaiementRefuse('Saisissez un montant supérieur à 0.');
  const du = ouverts.reduce((s, f) => s + nombre(f[role.reste]), 0);
  if (somme > du) throw new PaiementRefuse('Le montant dépasse ce qui reste dû.');
  let restant = somme;
  const affectations: Affectation[] = [];
  for (const fiche of ouverts) {
    if (restant === 0) break;
    const doit = nombre(fiche[role.reste]);
    const paye = Math.min(doit, restant);
    if (paye <= 0) continue;
    restant -= paye;
    affectations.push({ fiche, montant: paye, reste: doit - paye });
  }
  return affectations;
}
