import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { expect, it } from 'vitest';
import { cliquer, fenetreInstallee, fermerFenetre, saisir, sel, texte } from '../support/etapesFenetre';
import { maisonFenetre } from '../support/maisonFenetre';
import { binaireHote } from '../support/webdriver';

// The owner's computer: a private home folder, so the CSV lands in its own Documents folder.
const maison = maisonFenetre('espace');

it.skipIf(!existsSync(binaireHote))(
  'in the window, a sale is created and the sales list is exported as CSV into the documents folder',
  async () => {
    const ouverte = await fenetreInstallee(maison);
    const { fenetre } = ouverte;

    await cliquer(fenetre, sel('nav-module2'));
    await fenetre.trouver('[data-testid="espace-module"][data-module="module2"]');
    await cliquer(fenetre, 'button[aria-label="Ajouter Vente / Facture"]');
    await saisir(fenetre, sel('champ-nom_client'), 'Chantier "Djiri"; villa');
    await saisir(fenetre, sel('champ-code_article'), 'Ciment CPJ 42.5');
    await saisir(fenetre, sel('champ-quantite'), '4');
    await saisir(fenetre, sel('champ-prix_unitaire'), '5000');
    await saisir(fenetre, sel('champ-montant_verse'), '15000');
    await cliquer(fenetre, sel('enregistrer-fiche'));
    await texte(fenetre, `${sel('message-espace')} span`, (t) => t === 'Enregistrement créé avec succès.', 'message de création');
    await texte(fenetre, sel('ligne-compte'), (t) => t === '1 élément', 'une vente');

    await cliquer(fenetre, sel('exporter-csv'));
    const message = await texte(
      fenetre,
      `${sel('message-espace')} span`,
      (t) => t.startsWith('1 ligne(s) CSV exportée(s). Fichier enregistré dans : '),
      "message d'export",
    );
    const chemin = message.slice('1 ligne(s) CSV exportée(s). Fichier enregistré dans : '.length);
    expect(chemin.startsWith(join(maison.dossier, 'Documents') + '/')).toBe(true);
    expect(chemin).toMatch(/\/module2-\d{2}-\d{2}-\d{4}\.csv$/);
    const lignes = readFileSync(chemin, 'utf8').split('\r\n');
    expect(lignes).toHaveLength(2);
    expect(lignes[0]).toBe(
      '\uFEFFN° facture / devis;Date vente;Profil client;Client / Chantier;Article vendu;Quantité;Prix unitaire;Total TTC;Encaissé;Reste à payer;Paiement;État facture;Livraison & chantier',
    );
    expect(lignes[1]).toMatch(
      /^VEN-\d{4}-\d{4};\d{2}\/\d{2}\/\d{4};Artisan \/ Maçon \/ Plombier;"Chantier ""Djiri""; villa";Ciment CPJ 42\.5;4;5000;20000;15000;5000;Espèces;Payée & Livrée;$/,
    );

    await fermerFenetre(fenetre);
  },
  240_000,
);
