/** Label, placeholder, hint and tooltip of a form field, derived from its definition and the currency. */
import { estArgentLibelle } from './argent';
import { DEVISE_PAR_DEFAUT, type ChampRendu } from './champ';

export interface LibelleChamp {
  label: string;
  labelComplet: string;
  placeholder: string;
  hint: string;
  tooltip: string;
  largeurEmEstimee: number;
  compatibleDemiColonne: boolean;
}

/** Example number shown in telephone boxes (international form, with the dialling code). */
export const TELEPHONE_EXEMPLE = '+242 06 123 45 67';

const CODES_DEVISE = '(?:FCFA|XAF|XOF|CDF|USD|EUR|F CFA)';
const MOTS_VIDES = new Set(['de', 'du', 'des', 'la', 'le', 'les', "d'", "l'", 'et', 'ou', 'en', 'à', 'pour']);
const NOTES_SANS_AIDE = new Set(['fcfa', 'xaf', 'xof', 'cdf', 'auto']);

/** The trimmed text with its first character in upper case. */
export function capitaliser(texte: string): string {
  const t = texte.trim();
  return t.charAt(0).toUpperCase() + t.slice(1);
}

export function estCleTelephone(cle: string): boolean {
  return /telephone|tel|whatsapp/i.test(cle);
}

/** Short label: cut at a list separator when long, then to whole words within 22 characters. */
function libelleCourt(base: string): string {
  let court = base;
  if (court.length > 24) {
    const i = court.search(/[,;:]/);
    if (i >= 0) court = court.slice(0, i);
  }
  court = capitaliser(court);
  if (court.length <= 22) return court;
  const pris: string[] = [];
  for (const mot of court.split(/\s+/)) {
    const actuel = pris.join(' ');
    const suivant = actuel === '' ? mot : `${actuel} ${mot}`;
    if (suivant.length > 22 && actuel.length >= 6) break;
    pris.push(mot);
  }
  if (pris.join(' ').length < 5) return court;
  if (pris.length > 1 && MOTS_VIDES.has(pris[pris.length - 1].toLowerCase())) pris.pop();
  return pris.join(' ');
}

/** Removes parenthesised currency mentions (the installation's, the known codes, or any text naming a CFA/CDF currency). */
function sansMentionDevise(texte: string, devise: string): string {
  const codes = new RegExp(`^\\s*${CODES_DEVISE}\\s*$`, 'i');
  const installation = devise.trim().toLowerCase();
  return texte
    .replace(/\s*\(([^()]*)\)/g, (entier, dedans: string) => {
      const d = dedans.trim().toLowerCase();
      const monnaie = (installation !== '' && d === installation) || codes.test(dedans) || /fcfa|xaf|xof|cdf/i.test(dedans);
      return monnaie ? '' : entier;
    })
    .replace(/\s+/g, ' ')
    .trim();
}

/** Estimated width in em of a label drawn in the form's label font. */
export function largeurEm(texte: string): number {
  let somme = 0;
  for (const c of texte) {
    if ('MW@#%'.includes(c)) somme += 0.92;
    else if (/[A-Z]/.test(c) || 'ÀÂÄÇÉÈÊËÎÏÔÖÙÛÜ'.includes(c)) somme += 0.68;
    else if (c === 'm' || c === 'w') somme += 0.78;
    else if ("ilI1!.,;:'’|()[] ".includes(c)) somme += 0.32;
    else if ('frtj-/'.includes(c)) somme += 0.42;
    else somme += 0.56;
  }
  return Math.round(somme * 100) / 100;
}

function aideParType(champ: ChampRendu, court: string): string {
  switch (champ.type) {
    case 'montant':
      return 'Chiffres uniquement (espaces auto)';
    case 'calcule':
      return 'Calcul automatique en temps réel';
    case 'select':
    case 'statut':
      return 'Choisir une option';
    case 'textarea':
      return 'Notes facultatives';
    default:
      return `Renseigner : ${court.toLowerCase()}`;
  }
}

function exempleSaisie(champ: ChampRendu, court: string): string {
  if (champ.type === 'montant') return 'Ex. 25 000';
  if (champ.type === 'entier') return 'Ex. 1';
  if (champ.type === 'decimal') return 'Ex. 10,5';
  if (estCleTelephone(champ.cle)) return `Ex. ${TELEPHONE_EXEMPLE}`;
  if (champ.type === 'textarea') return 'Précisions ou notes (facultatif)';
  return `Saisir ${court.toLowerCase()}`;
}

const TYPES_DEMI_COLONNE = new Set(['date', 'montant', 'entier', 'decimal', 'calcule', 'statut']);

function typeCompatibleDemiColonne(champ: ChampRendu): boolean {
  if (TYPES_DEMI_COLONNE.has(champ.type)) return true;
  if (champ.type === 'select') return (champ.options ?? []).every((o) => o.length <= 20);
  return champ.type === 'texte' && champ.court === true;
}

/** The label record of a field, for a given installation currency (empty for none). */
export function libelleChamp(champ: ChampRendu, devise: string = DEVISE_PAR_DEFAUT): LibelleChamp {
  const labelComplet = (champ.libelle ?? '').trim() || champ.cle;
  const note = /\(([^)]*)\)/.exec(labelComplet)?.[1].trim() ?? '';
  const base = labelComplet.replace(new RegExp(`\\s*\\(\\s*${CODES_DEVISE}\\s*\\)`, 'gi'), '');
  const court = libelleCourt(base);
  let label = sansMentionDevise(court, devise);
  if (devise.trim() !== '' && estArgentLibelle(champ)) label = `${label} (${devise.trim()})`;
  const hint = note !== '' && !NOTES_SANS_AIDE.has(note.toLowerCase()) ? capitaliser(note) : aideParType(champ, court);
  const largeurEmEstimee = largeurEm(champ.obligatoire ? `${label} *` : label);
  return {
    label,
    labelComplet,
    placeholder: exempleSaisie(champ, court),
    hint,
    tooltip: `${labelComplet} — ${hint}`,
    largeurEmEstimee,
    compatibleDemiColonne:
      typeCompatibleDemiColonne(champ) && champ.type !== 'reference' && largeurEmEstimee <= 8.6,
  };
}
