import { describe, expect, it } from 'vitest';
import { MESSAGES_INSTALLATION as M, creerProprietaire, type DepotInstallation, verifierSaisieInstallation } from './proprietaire';
import { construireProfilInstallation, PROFIL_DEFAUT, profilAvecDefauts } from './profil';
import { hacherSecret } from './secret';

const CONGO = { paysCode: 'CG', devise: 'FCFA', mentionsDroite: 'République du Congo\nDevise : FCFA (XAF)' };

function depotMemoire() {
  const ecrits: string[] = [];
  const comptes: unknown[] = [];
  const depot: DepotInstallation = {
    executer: (f) => f(),
    compterComptes: async () => comptes.length,
    mettreCompte: async (c) => (ecrits.push('compte'), comptes.push(c)),
    mettreParametre: async (cle, v) => ecrits.push(`parametre:${cle}:${(v as { nomOrganisme: string }).nomOrganisme}`),
    ajouterJournal: async (...a) => ecrits.push(`journal:${a.join('|')}`),
  };
  return { depot, ecrits, comptes };
}

describe('set-up checks', () => {
  it.each([
    ['  ', '123456', M.identifiantVide],
    ['', '12', M.identifiantVide],
    ['patron', '12345', M.pinIncomplet],
    ['patron', '1234567', M.pinIncomplet],
    ['patron', '12345a', M.pinIncomplet],
    [' patron ', '123456', null],
  ])('identifier %j with PIN %j gives %j', (id, pin, message) => {
    expect(verifierSaisieInstallation(id, pin)).toBe(message);
  });
});

describe('owner creation', () => {
  it('stores a trimmed owner with a salted digest, the profile, and journals the installation', async () => {
    const { depot, ecrits, comptes } = depotMemoire();
    const profil = construireProfilInstallation(
      { nomOrganisme: '', villeSignature: ' ', signataireNom: '', signataireFonction: '' },
      CONGO,
    );
    const compte = await creerProprietaire(depot, { identifiant: '  Patron ', pin: '123456', profil }, () => new Date(0));
    expect(compte).toMatchObject({
      identifiant: 'Patron',
      nom_affiche: 'Patron',
      nom_complet: 'Patron',
      role: 'proprietaire',
      actif: true,
      cree_le: '1970-01-01T00:00:00.000Z',
    });
    expect(compte).not.toHaveProperty('mot_de_passe_hash_hex');
    expect(compte.sel_hex).toMatch(/^[0-9a-f]{32}$/);
    expect(compte.pin_hash_hex).toBe(await hacherSecret('123456', compte.sel_hex));
    expect(JSON.stringify(comptes)).not.toContain('123456');
    expect(ecrits).toEqual(['compte', 'parametre:structure:Mon Entreprise', 'journal:Patron|INITIALISATION|appareil_maitre|Mon Entreprise']);
    expect(profil).toMatchObject({ villeSignature: 'Brazzaville', signataireFonction: 'Le Responsable', signataireNom: '' });
  });

  it('gives two owners with the same PIN different digests', async () => {
    const profil = { ...PROFIL_DEFAUT, niveaux: [] };
    const a = await creerProprietaire(depotMemoire().depot, { identifiant: 'a', pin: '000000', profil });
    const b = await creerProprietaire(depotMemoire().depot, { identifiant: 'b', pin: '000000', profil });
    expect(a.pin_hash_hex).not.toBe(b.pin_hash_hex);
  });

  it('writes nothing when the entries are refused', async () => {
    const { depot, ecrits } = depotMemoire();
    await expect(creerProprietaire(depot, { identifiant: 'x', pin: '12345', profil: { ...PROFIL_DEFAUT, niveaux: [] } })).rejects.toThrow(M.pinIncomplet);
    expect(ecrits).toEqual([]);
  });

  it('names the signatory as full name when one is given', async () => {
    const profil = construireProfilInstallation(
      { nomOrganisme: ' Bata ', villeSignature: 'Dolisie', signataireNom: ' Jean Mbemba ', signataireFonction: 'Gérant' },
      CONGO,
    );
    const compte = await creerProprietaire(depotMemoire().depot, { identifiant: 'p', pin: '123456', profil });
    expect(compte.nom_complet).toBe('Jean Mbemba');
    expect(profil).toMatchObject({ nomOrganisme: 'Bata', villeSignature: 'Dolisie', signataireFonction: 'Gérant' });
  });
});

describe('organisation profile read back', () => {
  it('lays stored properties over the defaults', () => {
    expect(profilAvecDefauts({ nomOrganisme: 'Bata', afficherLogo: true })).toEqual({
      ...PROFIL_DEFAUT,
      nomOrganisme: 'Bata',
      afficherLogo: true,
    });
    expect(profilAvecDefauts(null)).toEqual(PROFIL_DEFAUT);
    expect(profilAvecDefauts('texte')).toEqual(PROFIL_DEFAUT);
  });
});
