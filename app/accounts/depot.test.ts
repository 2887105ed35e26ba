import 'fake-indexeddb/auto';
import { afterEach, describe, expect, it } from 'vitest';
import { lireJournalRecent, supprimerBase, verifierJournal } from '../store';
import { depotInstallation, lireComptesInstallation, lireProfil } from './depot';
import { construireProfilInstallation, PROFIL_DEFAUT } from './profil';
import { creerProprietaire, MESSAGES_INSTALLATION } from './proprietaire';
import { verifierConnexion } from './connexion';

afterEach(() => supprimerBase());

const RDC = { paysCode: 'CD', devise: 'CDF', mentionsDroite: 'République démocratique du Congo\nDevise : CDF (CDF)' };

describe('owner creation in the store', () => {
  it('stores the owner and profile, starts the journal with INITIALISATION, and the PIN opens it', async () => {
    expect(await lireProfil()).toEqual(PROFIL_DEFAUT);
    const profil = construireProfilInstallation(
      { nomOrganisme: 'Quincaillerie du Pool', villeSignature: '', signataireNom: '', signataireFonction: 'Le Directeur' },
      RDC,
    );
    const cree = await creerProprietaire(depotInstallation, { identifiant: 'Patron', pin: '246810', profil });

    expect(await lireComptesInstallation()).toEqual([cree]);
    expect(await lireProfil()).toMatchObject({ nomOrganisme: 'Quincaillerie du Pool', devise: 'CDF', paysCode: 'CD' });
    const [entree] = await lireJournalRecent();
    expect(entree).toMatchObject({
      utilisateur: 'Patron',
      action: 'INITIALISATION',
      cible: 'appareil_maitre',
      details: 'Quincaillerie du Pool',
      hash_precedent: '0'.repeat(64),
    });
    expect(await verifierJournal()).toEqual({ intact: true, total: 1 });
    const connexion = await verifierConnexion(await lireComptesInstallation(), 'PATRON', '246810');
    expect(connexion.ok).toBe(true);
  });

  it('leaves no account or profile behind when the journal entry cannot be written', async () => {
    const enPanne = { ...depotInstallation, ajouterJournal: () => Promise.reject(new Error('journal indisponible')) };
    const profil = construireProfilInstallation(
      { nomOrganisme: 'Bata', villeSignature: '', signataireNom: '', signataireFonction: '' },
      RDC,
    );
    await expect(creerProprietaire(enPanne, { identifiant: 'Patron', pin: '246810', profil })).rejects.toThrow(
      'journal indisponible',
    );
    expect(await lireComptesInstallation()).toEqual([]);
    expect(await lireProfil()).toEqual(PROFIL_DEFAUT);
  });
});

describe('two set-up tabs at once', () => {
  it('create one owner: the other is refused with nothing written', async () => {
    const profil = (nom: string) =>
      construireProfilInstallation({ nomOrganisme: nom, villeSignature: '', signataireNom: '', signataireFonction: '' }, RDC);
    const resultats = await Promise.allSettled([
      creerProprietaire(depotInstallation, { identifiant: 'Premier', pin: '111111', profil: profil('Onglet 1') }),
      creerProprietaire(depotInstallation, { identifiant: 'Second', pin: '222222', profil: profil('Onglet 2') }),
    ]);
    const reussi = resultats.filter((r) => r.status === 'fulfilled');
    const refuse = resultats.filter((r) => r.status === 'rejected');
    expect([reussi.length, refuse.length]).toEqual([1, 1]);
    expect((refuse[0] as PromiseRejectedResult).reason.message).toBe(MESSAGES_INSTALLATION.dejaInstalle);
    const [proprietaire] = await lireComptesInstallation();
    expect(await lireComptesInstallation()).toEqual([(reussi[0] as PromiseFulfilledResult<unknown>).value]);
    const nom = proprietaire.identifiant === 'Premier' ? 'Onglet 1' : 'Onglet 2';
    expect((await lireProfil()).nomOrganisme).toBe(nom);
    expect((await lireJournalRecent()).map((e) => `${e.action} ${e.utilisateur}`)).toEqual([`INITIALISATION ${proprietaire.identifiant}`]);
  });
});
