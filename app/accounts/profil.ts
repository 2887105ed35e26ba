/** The organisation profile (`parametres` record "structure") read by documents, home and amounts. */
export interface ProfilOrganisation {
  nomOrganisme: string;
  niveaux: string[];
  paysCode: string;
  devise: string;
  mentionsDroite: string;
  villeSignature: string;
  signataireTitre: string;
  signataireNom: string;
  signataireFonction: string;
  afficherLogo: boolean;
  apposerSignature: boolean;
  apposerCachet: boolean;
  logoDataUrl?: string;
  signatureDataUrl?: string;
  cachetDataUrl?: string;
}

export const CLE_PROFIL = 'structure';

export const PROFIL_DEFAUT: Readonly<ProfilOrganisation> = Object.freeze({
  nomOrganisme: 'Mon Entreprise',
  niveaux: [],
  paysCode: 'CG',
  devise: 'FCFA',
  mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)',
  villeSignature: 'Brazzaville',
  signataireTitre: '',
  signataireNom: '',
  signataireFonction: 'Le Responsable',
  afficherLogo: false,
  apposerSignature: false,
  apposerCachet: false,
});

/** Stored properties laid over the defaults, so a missing property takes its default. */
export function profilAvecDefauts(stocke: unknown): ProfilOrganisation {
  const base: ProfilOrganisation = { ...PROFIL_DEFAUT, niveaux: [] };
  if (!stocke || typeof stocke !== 'object' || Array.isArray(stocke)) return base;
  const complet = { ...base };
  for (const [cle, valeur] of Object.entries(stocke)) {
    if (valeur !== undefined) (complet as unknown as Record<string, unknown>)[cle] = valeur;
  }
  return complet;
}

/** What choosing a country writes into the profile (the country table lives with the value formatters). */
export interface ChoixPays {
  paysCode: string;
  devise: string;
  mentionsDroite: string;
}

export interface SaisieStructure {
  nomOrganisme: string;
  villeSignature: string;
  signataireNom: string;
  signataireFonction: string;
}

/** The profile built from the set-up entries: empty entries take their defaults. */
export function construireProfilInstallation(saisie: SaisieStructure, pays: ChoixPays): ProfilOrganisation {
  return {
    nomOrganisme: saisie.nomOrganisme.trim() || PROFIL_DEFAUT.nomOrganisme,
    niveaux: [],
    paysCode: pays.paysCode,
    devise: pays.devise,
    mentionsDroite: pays.mentionsDroite,
    villeSignature: saisie.villeSignature.trim() || PROFIL_DEFAUT.villeSignature,
    signataireTitre: '',
    signataireNom: saisie.signataireNom.trim(),
    signataireFonction: saisie.signataireFonction.trim() || PROFIL_DEFAUT.signataireFonction,
    afficherLogo: false,
    apposerSignature: false,
    apposerCachet: false,
  };
}
