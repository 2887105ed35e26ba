/**
 * What a customer's repayment or a payment to a supplier writes: each document's new paid amount
 * and status, and one cash-book record naming the party and the documents; the reminder message.
 * Pure: the store writes the result in one transaction.
 */
import type { DefinitionModule, Fiche } from '../definitions/types';
import { nombre } from '../definitions/nombres';
import { repartirPaiement, type Partie } from './parties';
import { texte, type RolesJournee } from './retenues';

export interface Ecriture {
  table: string;
  fiche: Fiche;
}

/** The modules' tables by their part in the day. */
export interface TablesParRole {
  ventes: string;
  achats: string;
  caisse: string;
  stock: string;
}

export function tablesParRole(modules: readonly DefinitionModule[]): TablesParRole | undefined {
  const table = (role: string) => modules.find((m) => m.journee?.role === role)?.table;
  const [ventes, achats, caisse] = [table('ventes'), table('achats'), table('caisse')];
  const stock = modules.find((m) => m.stock)?.table;
  return ventes && achats && caisse && stock ? { ventes, achats, caisse, stock } : undefined;
}

export type GenrePartie = 'clients' | 'fournisseurs';

export interface Reglement {
  genre: GenrePartie;
  partie: Partie;
  somme: number;
  mode: string;
  /** JJ/MM/AAAA of the payment. */
  jour: string;
  /** The cash-book record's number (the module's own numbering). */
  numeroPiece: string;
}

// A document of several lines is one number.
const numeros = (fiches: readonly Fiche[], cle: string) => [...new Set(fiches.map((f) => texte(f[cle]) || String(f.id)))].join(', ');

/** The documents paid (oldest first) and the one cash-book record; refuses (`PaiementRefuse`) a wrong amount. */
export function ecrituresReglement(r: Reglement, roles: RolesJournee, tables: TablesParRole): Ecriture[] {
  const role = r.genre === 'clients' ? roles.ventes : roles.achats;
  const c = roles.caisse;
  const affectations = repartirPaiement(r.partie.ouverts, r.somme, role);
  const documents: Ecriture[] = affectations.map((a) => ({
    table: r.genre === 'clients' ? tables.ventes : tables.achats,
    fiche: {
      ...a.fiche,
      [role.verse]: nombre(a.fiche[role.verse]) + a.montant,
      [role.recouvre]: nombre(a.fiche[role.recouvre]) + a.montant,
      [role.reste]: a.reste,
      statut: a.reste === 0 ? role.statutSolde : role.statutAcompte,
    },
  }));
  const liste = numeros(affectations.map((a) => a.fiche), role.numero);
  const entree = r.genre === 'clients';
  const piece: Fiche = {
    [c.numero]: r.numeroPiece,
    [c.date]: r.jour,
    [c.type]: entree ? c.typeRecouvrement : c.typeReglement,
    [c.libelle]: entree ? `Recouvrement crédit artisan — ${r.partie.nom} (${liste})` : `Règlement fournisseur — ${r.partie.nom} (${liste})`,
    [c.mode]: r.mode,
    [c.entree]: entree ? r.somme : 0,
    [c.sortie]: entree ? 0 : r.somme,
    statut: c.statutValide,
    est_exemple: false,
  };
  return [...documents, { table: tables.caisse, fiche: piece }];
}

/** The reminder sent to a customer who owes the shop. */
export function messageRelance(partie: Partie, roles: RolesJournee, organisation: string, montant: (n: number) => string): string {
  const v = roles.ventes;
  const factures = numeros(partie.ouverts, v.numero);
  const dates = [...new Set(partie.ouverts.map((f) => texte(f[v.date])))].join(', ');
  return `Bonjour ${partie.nom}, sauf erreur de notre part, il reste ${montant(partie.reste)} à régler sur les factures ${factures} (${dates}). Merci. ${organisation}`.trim();
}

/** An amount typed by the user: digits with optional spaces between groups; anything else is NaN. */
export function montantSaisi(saisie: string): number {
  const t = saisie.replace(/[\s\u00a0\u202f]/g, '');
  return /^\d{1,15}$/.test(t) ? Number(t) : Number.NaN;
}

/** A party's open documents, the lines of one document counted once. */
export function nombreDocuments(partie: Partie, cleNumero: string): number {
  return new Set(partie.ouverts.map((f) => texte(f[cleNumero]) || String(f.id))).size;
}
