/** Countries offered at set-up and in the settings, with their currency and dialling code. */

export interface Pays {
  code: string;
  nom: string;
  indicatif: string;
  devise: string;
  deviseAffichee: string;
}

const ligne = (code: string, nom: string, indicatif: string, devise: string, deviseAffichee: string): Pays =>
  Object.freeze({ code, nom, indicatif, devise, deviseAffichee });

export const PAYS: readonly Pays[] = Object.freeze([
  ligne('CM', 'Cameroun', '+237', 'XAF', 'FCFA'),
  ligne('CF', 'République centrafricaine', '+236', 'XAF', 'FCFA'),
  ligne('CG', 'République du Congo', '+242', 'XAF', 'FCFA'),
  ligne('GA', 'Gabon', '+241', 'XAF', 'FCFA'),
  ligne('TD', 'Tchad', '+235', 'XAF', 'FCFA'),
  ligne('BJ', 'Bénin', '+229', 'XOF', 'FCFA'),
  ligne('BF', 'Burkina Faso', '+226', 'XOF', 'FCFA'),
  ligne('CI', "Côte d'Ivoire", '+225', 'XOF', 'FCFA'),
  ligne('ML', 'Mali', '+223', 'XOF', 'FCFA'),
  ligne('NE', 'Niger', '+227', 'XOF', 'FCFA'),
  ligne('SN', 'Sénégal', '+221', 'XOF', 'FCFA'),
  ligne('TG', 'Togo', '+228', 'XOF', 'FCFA'),
  ligne('CD', 'République démocratique du Congo', '+243', 'CDF', 'CDF'),
]);

export const CODE_PAYS_PAR_DEFAUT = 'CG';

/** The row of a code; the Republic of the Congo for an unknown or missing code. */
export function trouverPays(code: string | null | undefined): Pays {
  return (
    PAYS.find((p) => p.code === code) ?? (PAYS.find((p) => p.code === CODE_PAYS_PAR_DEFAUT) as Pays)
  );
}

/** How a country reads in the drop-down lists. */
export function libellePays(pays: Pays): string {
  return `${pays.nom} (${pays.indicatif} — ${pays.deviseAffichee})`;
}

/** The organisation profile properties rewritten when a country is chosen. */
export function choixPays(code: string): { paysCode: string; devise: string; mentionsDroite: string } {
  const pays = trouverPays(code);
  return {
    paysCode: pays.code,
    devise: pays.deviseAffichee,
    mentionsDroite: `${pays.nom}\nDevise : ${pays.deviseAffichee} (${pays.devise})`,
  };
}
