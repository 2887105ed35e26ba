import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { type Compte, lireComptesInstallation } from '../app/accounts';
import { resumeJournal } from '../app/store/aides-test';
import { base, ecrireMeta, supprimerBase } from '../app/store';
import { CLE_INVITATIONS, type Invitation } from '../lan_client/invitationsEquipe';
import { basculerCompte, creerCollaborateur, lireInvitations, MESSAGES_EQUIPE, type SaisieCollaborateur, verifierCode } from './actionsEquipe';
import { VALIDITE_INVITATION_MS } from './invitations';

const saisie: SaisieCollaborateur = { nom: ' Awa Ndinga ', identifiant: ' Caisse1 ', motDePasse: 'secret', pin: '123456', role: 'operateur', telephone: ' +242 06 ' };
const existant = { id: 'x', identifiant: 'caisse1' } as Compte;

beforeEach(supprimerBase);

describe('creating a collaborator', () => {
  it.each([
    [{ pin: '12345' }, [], MESSAGES_EQUIPE.saisieCreation],
    [{ motDePasse: '12345' }, [], MESSAGES_EQUIPE.saisieCreation],
    [{ nom: '  ' }, [], MESSAGES_EQUIPE.saisieCreation],
    [{ identifiant: '' }, [], MESSAGES_EQUIPE.saisieCreation],
    [{}, [existant], MESSAGES_EQUIPE.identifiantPris],
  ])('%j is refused and writes nothing', async (change, comptes, message) => {
    expect(await creerCollaborateur({ ...saisie, ...change }, comptes, 'zelvar://app', 'patron')).toEqual({ ok: false, message });
    expect(await lireComptesInstallation()).toEqual([]);
    expect(await resumeJournal()).toEqual([]);
  });

  it('writes the account, its invitation first in the list and the journal entry together', async () => {
    await ecrireMeta(CLE_INVITATIONS, [{ code: '000001', statut: 'consommee', expire_le_ms: 0 }]);
    const issue = await creerCollaborateur(saisie, [], 'http://10.0.0.2:47821', 'patron');
    if (!issue.ok) throw new Error(issue.message);
    const [compte] = await lireComptesInstallation();
    expect(compte).toMatchObject({ identifiant: 'caisse1', nom_affiche: 'caisse1', nom_complet: 'Awa Ndinga', role: 'operateur', actif: true, premier_acces: true, telephone_whatsapp: '+242 06' });
    expect(compte.pin_hash_hex).toMatch(/^[0-9a-f]{64}$/);
    expect(compte.mot_de_passe_hash_hex).not.toBe(compte.pin_hash_hex);
    const liste = await lireInvitations();
    expect(liste.map((i) => i.code)).toEqual([issue.valeur.invitation.code, '000001']);
    expect(liste[0]).toMatchObject({ collaborateur_id: compte.id, lien_local: `http://10.0.0.2:47821/rejoindre-equipe?invite=${liste[0].code}` });
    expect(await resumeJournal()).toEqual(['AJOUT_COLLABORATEUR caisse1 operateur patron']);
  });

  it('a failing journal append leaves no account and no invitation behind', async () => {
    const db = base();
    await db.open();
    db.journal.hook('creating', () => {
      throw new Error('disque plein');
    });
    await expect(creerCollaborateur(saisie, [], 'zelvar://app', 'patron')).rejects.toThrow();
    expect(await lireComptesInstallation()).toEqual([]);
    expect(await lireInvitations()).toEqual([]);
  });
});

describe('revoking and reactivating', () => {
  it('flips actif and journals each way', async () => {
    const c = { id: 'c1', identifiant: 'caisse1', role: 'lecteur', actif: true } as Compte;
    await base().comptes.put(c as never);
    expect((await basculerCompte(c, 'patron')).actif).toBe(false);
    expect((await basculerCompte(c, 'patron')).actif).toBe(true);
    expect(await resumeJournal()).toEqual(['REVOCATION_COLLAB caisse1 lecteur patron', 'REACTIVATION_COLLAB caisse1 lecteur patron']);
  });
});

describe('checking a code by hand', () => {
  const maintenant = Date.UTC(2026, 0, 5, 9, 0, 0);
  const inv = (code: string, statut: string, ageMs = 0): Invitation => ({
    code, statut, collaborateur_id: 'c1', identifiant: 'caisse1', nom_complet: 'Awa', telephone_whatsapp: '', lien_local: '',
    cree_le: new Date(maintenant - ageMs).toISOString(),
    expire_le: new Date(maintenant - ageMs + VALIDITE_INVITATION_MS).toISOString(),
    expire_le_ms: maintenant - ageMs + VALIDITE_INVITATION_MS,
  });

  it.each([
    ['12a34', MESSAGES_EQUIPE.codeSixChiffres],
    ['99999', MESSAGES_EQUIPE.codeSixChiffres],
    ['999999', MESSAGES_EQUIPE.codeInconnu],
    ['222222', 'Cette invitation a déjà été utilisée.'],
    ['333333', 'Cette invitation a été annulée.'],
    ['444444', 'Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.'],
  ])('%s → %s, nothing stored', async (code, message) => {
    const liste = [inv('222222', 'consommee'), inv('333333', 'annulee'), inv('444444', 'active', VALIDITE_INVITATION_MS + 1000)];
    await ecrireMeta(CLE_INVITATIONS, liste);
    expect(await verifierCode(code, maintenant)).toEqual({ ok: false, message });
    expect(await lireInvitations()).toEqual(liste);
    expect(await resumeJournal()).toEqual([]);
  });

  it('a valid code uses up every invitation carrying it and journals under the collaborator', async () => {
    await ecrireMeta(CLE_INVITATIONS, [inv('555555', 'reservee'), inv('666666', 'active'), inv('555555', 'active')]);
    const issue = await verifierCode(' 555555 ', maintenant);
    expect(issue.ok).toBe(true);
    expect((await lireInvitations()).map((i) => i.statut)).toEqual(['consommee', 'active', 'consommee']);
    expect(await resumeJournal()).toEqual(['INVITATION_VALIDEE 555555 15min_ok caisse1']);
  });
});
