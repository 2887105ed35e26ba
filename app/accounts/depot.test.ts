import 'fake-indexeddb/auto';
import { afterEach, describe, expect, it } from 'vitest';
import { lireJournalRecent, supprimerBase, verifierJournal } from '../store';
import { depotInstallation, lireComptesInstallation, lireProfil } from './depot';
import { construireProfilInstallation, PROFIL_DEFAUT } from './profil';
import { creerProprietaire } from './proprietaire';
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
