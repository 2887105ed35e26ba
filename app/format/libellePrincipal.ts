/** The text that names a record in suggestions, action sheets and confirmations. */

const CLES_PRINCIPALES = [
  'numero_evenement', 'numero_contrat', 'immatriculation', 'nom_complet', 'designation', 'libelle',
  'numero_dossier', 'code_client', 'code_produit', 'reference_article', 'numero', 'id',
] as const;

const texteNonVide = (valeur: unknown): string =>
  valeur === null || valeur === undefined ? '' : String(valeur).trim();

export function libellePrincipal(enregistrement: Readonly<Record<string, unknown>>): string {
  for (const cle of CLES_PRINCIPALES) {
    const t = texteNonVide(enregistrement[cle]);
    if (t !== '') return t;
  }
  for (const [cle, valeur] of Object.entries(enregistrement)) {
    if (!/^(numero|reference|code)/.test(cle)) continue;
    const t = texteNonVide(valeur);
    if (t !== '') return t;
  }
  return texteNonVide(enregistrement.id);
}
