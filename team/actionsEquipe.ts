import { type Compte, genererSel, hacherSecret, normaliserIdentifiant } from '../app/accounts';
import { ajouterJournal, base, nouvelUuid } from '../app/store';
import { CLE_INVITATIONS, type Invitation, listeInvitations } from '../lan_client/invitationsEquipe';
import { ajouterInvitation, codeLibre, type Invite, nouvelleInvitation, validiteInvitation } from './invitations';

export const MESSAGES_EQUIPE = Object.freeze({
  saisieCreation:
    "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.",
  identifiantPris: 'Cet identifiant existe déjà sur cet appareil.',
  cree: (code: string) => `Collaborateur créé (premier accès protégé). Invitation ${code} valable 15 minutes prête.`,
  reinvite: (nom: string, code: string) => `Nouvelle invitation 15 minutes générée pour ${nom} : code ${code}.`,
  revoque: (identifiant: string) => `Accès de ${identifiant} révoqué immédiatement.`,
  reactive: (identifiant: string) => `Compte ${identifiant} réactivé.`,
  codeSixChiffres: "Saisissez le code d'invitation à 6 chiffres.",
  codeInconnu: 'Aucun code d\'invitation correspondant trouvé sur cet appareil maître.',
  codeRefuse: 'Code refusé.',
  codeValide: (code: string, nom: string, identifiant: string) =>
    `Invitation ${code} vérifiée et validée pour ${nom} (${identifiant}). Ce collaborateur peut se connecter.`,
});

export interface SaisieCollaborateur {
  nom: string;
  identifiant: string;
  motDePasse: string;
  pin: string;
  role: string;
  telephone: string;
}

export type Issue<T> = { ok: true; valeur: T } | { ok: false; message: string };

/** The creation form's rules, before anything is hashed or written. */
export function verifierSaisieCollaborateur(s: SaisieCollaborateur, comptes: readonly Compte[]): string | null {
  if (s.nom.trim() === '' || s.identifiant.trim() === '' || s.motDePasse.length < 6 || !/^\d{6}$/.test(s.pin)) {
    return MESSAGES_EQUIPE.saisieCreation;
  }
  const identifiant = normaliserIdentifiant(s.identifiant);
  if (comptes.some((c) => normaliserIdentifiant(c.identifiant) === identifiant)) return MESSAGES_EQUIPE.identifiantPris;
  return null;
}

/** Reads the stored list and writes it back changed, inside the caller's transaction. */
async function changerInvitations(changer: (liste: Invitation[]) => Invitation[]): Promise<Invitation[]> {
  const db = base();
  const liste = changer(listeInvitations((await db.meta.get(CLE_INVITATIONS))?.valeur));
  await db.meta.put({ cle: CLE_INVITATIONS, valeur: liste });
  return liste;
}

async function inviterDans(invite: Invite, adresse: string): Promise<Invitation> {
  let invitation: Invitation | undefined;
  await changerInvitations((liste) => {
    const maintenant = Date.now();
    invitation = nouvelleInvitation(invite, adresse, codeLibre(liste, maintenant), maintenant);
    return ajouterInvitation(liste, invitation);
  });
  return invitation!;
}

export function lireInvitations(): Promise<Invitation[]> {
  return base().meta.get(CLE_INVITATIONS).then((e) => listeInvitations(e?.valeur));
}

/**
 * A collaborator account, its first invitation and the journal entry, in one transaction (the
 * hashes are computed before it opens). Refusals write nothing.
 */
export async function creerCollaborateur(
  s: SaisieCollaborateur,
  comptes: readonly Compte[],
  adresse: string,
  utilisateur: string,
): Promise<Issue<{ compte: Compte; invitation: Invitation }>> {
  const refus = verifierSaisieCollaborateur(s, comptes);
  if (refus) return { ok: false, message: refus };
  const identifiant = normaliserIdentifiant(s.identifiant);
  const sel = genererSel();
  const [pinHash, mdpHash] = await Promise.all([hacherSecret(s.pin, sel), hacherSecret(s.motDePasse, sel)]);
  const compte: Compte = {
    id: nouvelUuid(),
    identifiant,
    nom_affiche: identifiant,
    nom_complet: s.nom.trim(),
    role: s.role,
    sel_hex: sel,
    pin_hash_hex: pinHash,
    mot_de_passe_hash_hex: mdpHash,
    actif: true,
    premier_acces: true,
    telephone_whatsapp: s.telephone.trim(),
    cree_le: new Date().toISOString(),
  };
  const db = base();
  return db.transaction('rw', [db.comptes, db.meta, db.journal], async () => {
    // Checked again inside the transaction: another tab may have created it meanwhile.
    const tous = (await db.comptes.toArray()) as unknown as Compte[];
    if (tous.some((c) => normaliserIdentifiant(c.identifiant) === identifiant)) {
      return { ok: false as const, message: MESSAGES_EQUIPE.identifiantPris };
    }
    await db.comptes.put(compte as unknown as { id: string });
    const invitation = await inviterDans(
      { collaborateur_id: compte.id, identifiant, nom_complet: compte.nom_complet, telephone_whatsapp: compte.telephone_whatsapp ?? '' },
      adresse,
    );
    await ajouterJournal(utilisateur, 'AJOUT_COLLABORATEUR', identifiant, s.role);
    return { ok: true as const, valeur: { compte, invitation } };
  });
}

/** A new 15-minute invitation for an existing collaborator; the earlier ones stay valid. */
export function inviterDeNouveau(compte: Compte, adresse: string): Promise<Invitation> {
  const db = base();
  return db.transaction('rw', db.meta, () =>
    inviterDans(
      {
        collaborateur_id: compte.id,
        identifiant: compte.identifiant,
        nom_complet: compte.nom_complet,
        telephone_whatsapp: compte.telephone_whatsapp ?? '',
      },
      adresse,
    ),
  );
}

/** Revokes an active collaborator or reactivates a revoked one, with its journal entry, in one transaction. */
export async function basculerCompte(compte: Compte, utilisateur: string): Promise<Compte> {
  const db = base();
  return db.transaction('rw', [db.comptes, db.journal], async () => {
    const stocke = ((await db.comptes.get(compte.id)) ?? compte) as unknown as Compte;
    const change: Compte = { ...stocke, actif: !stocke.actif };
    await db.comptes.put(change as unknown as { id: string });
    await ajouterJournal(utilisateur, change.actif ? 'REACTIVATION_COLLAB' : 'REVOCATION_COLLAB', change.identifiant, String(change.role));
    return change;
  });
}

/** The owner's check of a code read out by a collaborator: on success every invitation with it is used up. */
export async function verifierCode(saisie: string, maintenant = Date.now()): Promise<Issue<Invitation>> {
  const code = saisie.trim();
  if (!/^\d{6}$/.test(code)) return { ok: false, message: MESSAGES_EQUIPE.codeSixChiffres };
  const db = base();
  return db.transaction('rw', [db.meta, db.journal], async () => {
    const liste = listeInvitations((await db.meta.get(CLE_INVITATIONS))?.valeur);
    const invitation = liste.find((i) => i.code === code);
    if (!invitation) return { ok: false as const, message: MESSAGES_EQUIPE.codeInconnu };
    const validite = validiteInvitation(invitation, code, maintenant);
    if (!validite.valide) return { ok: false as const, message: validite.raison || MESSAGES_EQUIPE.codeRefuse };
    await db.meta.put({
      cle: CLE_INVITATIONS,
      valeur: liste.map((i) => (i.code === code ? { ...i, statut: 'consommee' } : i)),
    });
    await ajouterJournal(invitation.identifiant, 'INVITATION_VALIDEE', code, '15min_ok');
    return { ok: true as const, valeur: invitation };
  });
}
