import { champDe, type ModuleEspace } from '../types';
import { estArgentCompact } from '../../../app/format';

const PLACE = 3;

/** Whether a list column holds money by the compact rule (columns and totals of the compact table). */
export function colonneArgentCompacte(module: Pick<ModuleEspace, 'champs'>, cle: string): boolean {
  const champ = champDe(module, cle);
  return champ !== undefined && estArgentCompact(champ);
}

/**
 * The three data columns of the compact table: the first list column, then ordinary columns,
 * the module's compact amount (else its first money column, compact rule) and the status column
 * as room allows.
 */
export function colonnesCompactes(module: Pick<ModuleEspace, 'champs' | 'colonnes' | 'colonneMontantCompacte'>): string[] {
  const c = module.colonnes.length > 0 ? [...module.colonnes] : module.champs.slice(0, 3).map((f) => f.cle);
  if (c.length === 0) return [];
  const premiere = c[0];
  const s = c.slice(1).find((k) => champDe(module, k)?.type === 'statut');
  // The module may name the amount that matters on a phone (a selling price rather than a cost).
  const nommee = module.colonneMontantCompacte;
  const m = nommee && c.slice(1).includes(nommee) ? nommee : c.slice(1).find((k) => colonneArgentCompacte(module, k));
  const place = s ? 2 : PLACE;
  const prises = [premiere];
  for (const k of c.slice(1)) {
    if (prises.length >= place) break;
    if (k !== s && k !== m) prises.push(k);
  }
  if (m) {
    if (prises.length < place) prises.push(m);
    else if (prises.length >= 2) prises[prises.length - 1] = m;
    else prises.push(m);
  }
  if (s && prises.length < PLACE) prises.push(s);
  return prises;
}

function replier(t: string): string {
  return t.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase();
}

const COURTS: ReadonlyArray<[(l: string) => boolean, string]> = [
  [(l) => l.startsWith('immatriculation'), 'Véhicule'],
  [(l) => l.startsWith('numero') || l.includes('n°'), 'Réf.'],
  [(l) => l.startsWith('categorie'), 'Cat.'],
  [(l) => l.startsWith('conducteur'), 'Conducteur'],
  [(l) => l.startsWith('statut'), 'Statut'],
  [(l) => l.startsWith('date'), 'Date'],
  [(l) => l.startsWith('montant reellement verse'), 'Versé'],
  [(l) => l.startsWith('montant attendu'), 'Attendu'],
  [(l) => l.startsWith('reste a verser') || l.includes('arrier'), 'Arriéré'],
  [(l) => l.startsWith('solde'), 'Solde'],
  [(l) => l.startsWith('cout total'), 'Coût'],
  [(l) => l.startsWith('montant'), 'Montant'],
  [(l) => l.startsWith('prix'), 'Prix'],
];

/** Short header of a compact column, from the field's label. */
export function enteteCourt(libelle: string): string {
  const sansParentheses = libelle.replace(/\([^)]*\)/g, ' ').replace(/\s+/g, ' ').trim();
  const replie = replier(sansParentheses);
  for (const [teste, court] of COURTS) if (teste(replie)) return court;
  if (sansParentheses.length <= 13) return sansParentheses;
  const premierMot = sansParentheses.split(' ')[0];
  if (premierMot.length >= 4 && premierMot.length <= 13) return premierMot;
  return sansParentheses.slice(0, 12);
}
