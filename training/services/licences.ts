/** One shipped component and its licence, as gathered by the build. */
export interface NoticeLicence {
  nom: string;
  version: string;
  licence: string;
  texte: string;
}

/** Where the build writes the notices, beside index.html. */
export const FICHIER_LICENCES = 'licences-tierces.json';

function estNotice(v: unknown): v is NoticeLicence {
  const n = v as Record<string, unknown> | null;
  return !!n && ['nom', 'version', 'licence', 'texte'].every((k) => typeof n[k] === 'string');
}

export async function chargerLicences(): Promise<NoticeLicence[]> {
  const reponse = await fetch(FICHIER_LICENCES);
  if (!reponse.ok) throw new Error(`fichier ${FICHIER_LICENCES} absent (${reponse.status})`);
  const donnees: unknown = await reponse.json();
  if (!Array.isArray(donnees) || !donnees.every(estNotice)) throw new Error(`fichier ${FICHIER_LICENCES} illisible`);
  return donnees;
}
