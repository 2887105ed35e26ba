/** The A4 statement of a customer's or a supplier's open documents. */
import type { ProfilOrganisation } from '../../../app/accounts';
import { formaterMontant } from '../../../app/format';
import { enregistrerContenu } from '../../../app/hote/hote';
import { jourLocal, texte, type GenrePartie, type Partie, type RolesJournee } from '../../../app/journee';
import { exporterPdf, rendrePdf, type RequeteDocument } from '../../../documents';

export function requeteReleve(genre: GenrePartie, partie: Partie, roles: RolesJournee, structure: Partial<ProfilOrganisation>, devise: string): RequeteDocument {
  const r = genre === 'clients' ? roles.ventes : roles.achats;
  const m = (v: unknown) => formaterMontant(v, devise);
  const somme = (cle: string) => partie.ouverts.reduce((s, f) => s + (Number(f[cle]) || 0), 0);
  return {
    titre: `Relevé de compte ${genre === 'clients' ? 'client' : 'fournisseur'} — ${partie.nom}`,
    dateDocument: jourLocal(new Date()),
    structure,
    entetes: ['N°', 'Date', 'Total', 'Versé', 'Reste dû'],
    lignes: partie.ouverts.map((f) => [texte(f[r.numero]), texte(f[r.date]), m(f[r.total]), m(f[r.verse]), m(f[r.reste])]),
    ligneTotaux: [`TOTAL (${partie.ouverts.length})`, '', m(somme(r.total)), m(somme(r.verse)), m(partie.reste)],
    alignements: ['left', 'left', 'right', 'right', 'right'],
    signable: true,
    orientation: 'portrait',
  };
}

export async function enregistrerReleve(genre: GenrePartie, partie: Partie, roles: RolesJournee, structure: Partial<ProfilOrganisation>, devise: string): Promise<string> {
  const nom = `releve-${genre === 'clients' ? 'client' : 'fournisseur'}-${Date.now()}.pdf`;
  const r = await exporterPdf(() => requeteReleve(genre, partie, roles, structure, devise), nom, { sauvegarder: enregistrerContenu, rendre: rendrePdf });
  return r.message;
}
