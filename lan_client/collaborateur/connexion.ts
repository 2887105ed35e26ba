/**
 * Joining with an invitation code and signing in, as the join screen runs them: the checks of
 * `saisie.ts` first, then the service's calls. Every outcome is a value the screen shows.
 */

import { genererSel, hacherSecret } from '../../app/accounts/secret';
import { libelleAppareil } from './appareil';
import { estCompte, type CompteCollaborateur } from './client';
import { controleApresSel, controleAvantSel, controleCode, MESSAGE_PREMIER_ACCES_DETECTE, type EntreesConnexion } from './saisie';
import { demanderSel, rejoindre, seConnecter, type Transport } from './service';

export const MESSAGES_REJOINDRE = Object.freeze({
  codeRefuse: "Code d'invitation refusé par l'appareil maître.",
  codeReseau: "Impossible de joindre l'appareil maître sur le réseau Wi-Fi local.",
  compteIntrouvable: "Compte collaborateur introuvable sur l'appareil maître.",
  connexionRefusee: "Connexion refusée par l'appareil maître.",
  connexionReseau: "Erreur de communication avec l'appareil maître sur le Wi-Fi local.",
});

/** What an accepted code or a salt tells about the account. */
export interface CompteInvite {
  identifiant: string;
  nom: string;
  sel: string;
  aMotDePasse: boolean;
  premierAcces: boolean;
}

const texte = (v: unknown) => (typeof v === 'string' ? v : '');
const erreur = (json: Record<string, unknown> | null, defaut: string) => {
  const e = texte(json?.erreur).trim();
  return e !== '' ? e : defaut;
};

export function infoInvitation(compte: CompteInvite): string {
  return compte.premierAcces
    ? `Invitation validée pour ${compte.nom}. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN.`
    : `Invitation validée pour ${compte.nom}. Saisissez vos identifiants.`;
}

export async function validerCode(transport: Transport, code: string, userAgent: string): Promise<{ compte: CompteInvite } | { erreur: string }> {
  const refus = controleCode(code);
  if (refus) return { erreur: refus };
  const r = await rejoindre(transport, code, libelleAppareil(userAgent));
  if (!r) return { erreur: MESSAGES_REJOINDRE.codeReseau };
  const identifiant = texte(r.identifiant);
  const sel = texte(r.sel_hex);
  if (r.ok !== true || identifiant === '' || sel === '') return { erreur: erreur(r, MESSAGES_REJOINDRE.codeRefuse) };
  return {
    compte: {
      identifiant,
      nom: texte(r.nom_complet) || identifiant,
      sel,
      aMotDePasse: r.a_mot_de_passe !== false,
      premierAcces: r.premier_acces === true,
    },
  };
}

export interface DemandeConnexion extends EntreesConnexion {
  identifiant: string;
  /** The salt already known (from the code, or an earlier attempt), else null. */
  sel: string | null;
  codeAccepte: string;
  userAgent: string;
}

export type IssueConnexion =
  | { etape: 'refus'; erreur: string; compte?: Partial<CompteInvite> }
  | { etape: 'connecte'; jeton: string; compte: CompteCollaborateur; structure: unknown };

/**
 * Signs in: checks in order, the salt when not yet known (a first access found there stops to show
 * its block), then the digests (computed side by side) and the request. A refusal may carry what
 * was learnt about the account, for the screen to keep.
 */
export async function connecter(transport: Transport, d: DemandeConnexion, hacher = hacherSecret): Promise<IssueConnexion> {
  const avant = controleAvantSel(d.identifiant, d.pin);
  if (avant) return { etape: 'refus', erreur: avant };
  let e: EntreesConnexion = d;
  let sel = d.sel;
  let appris: Partial<CompteInvite> | undefined;
  if (sel === null) {
    const r = await demanderSel(transport, d.identifiant);
    if (!r) return { etape: 'refus', erreur: MESSAGES_REJOINDRE.connexionReseau };
    if (r.ok !== true || texte(r.sel_hex) === '') return { etape: 'refus', erreur: erreur(r, MESSAGES_REJOINDRE.compteIntrouvable) };
    sel = texte(r.sel_hex);
    // The service gives the same answer for every identifier: the salt and nothing else. What
    // it says more (an older service) is still taken.
    appris = { sel, premierAcces: r.premier_acces === true };
    if (typeof r.a_mot_de_passe === 'boolean') appris.aMotDePasse = r.a_mot_de_passe;
    e = { ...d, premierAcces: appris.premierAcces! };
  }
  // Only an accepted code (or an older salt answer) tells whether the account has a password;
  // otherwise the service decides, so an account without one (the owner's) signs in with its PIN.
  const motDePasseExige = appris?.aMotDePasse ?? (d.codeAccepte !== '' && d.aMotDePasse);
  const apres = controleApresSel({ ...e, aMotDePasse: motDePasseExige }, appris !== undefined);
  if (apres) return { etape: 'refus', erreur: apres, compte: appris };
  const nouveauPin = /^\d{6}$/.test(e.nouveauPin) && e.premierAcces;
  const nouveauSel = nouveauPin ? genererSel() : '';
  const vide = Promise.resolve('');
  const [pinHash, mdpHash, nouveauPinHash, nouveauMdpHash] = await Promise.all([
    hacher(e.pin, sel),
    e.motDePasse !== '' ? hacher(e.motDePasse, sel) : vide,
    nouveauPin ? hacher(e.nouveauPin, nouveauSel) : vide,
    nouveauPin && e.nouveauMotDePasse.length >= 6 ? hacher(e.nouveauMotDePasse, nouveauSel) : vide,
  ]);
  const r = await seConnecter(transport, {
    identifiant: d.identifiant.trim().toLowerCase(),
    pin_hash_hex: pinHash,
    mot_de_passe_hash_hex: mdpHash,
    code_invite: d.codeAccepte,
    nouveau_sel_hex: nouveauSel,
    nouveau_pin_hash_hex: nouveauPinHash,
    nouveau_mdp_hash_hex: nouveauMdpHash,
    device_label: libelleAppareil(d.userAgent),
  });
  if (!r) return { etape: 'refus', erreur: MESSAGES_REJOINDRE.connexionReseau, compte: appris };
  // Right PIN and password, first access not done yet: the screen now shows its block.
  if (r.ok !== true && r.premier_acces === true) {
    return { etape: 'refus', erreur: MESSAGE_PREMIER_ACCES_DETECTE, compte: { ...appris, sel, premierAcces: true } };
  }
  if (r.ok !== true || texte(r.token) === '' || !estCompte(r.compte)) {
    return { etape: 'refus', erreur: erreur(r, MESSAGES_REJOINDRE.connexionRefusee), compte: appris };
  }
  return { etape: 'connecte', jeton: texte(r.token), compte: r.compte, structure: r.structure };
}
