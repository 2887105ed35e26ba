import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';
import { cliquer, fenetreInstallee, saisir, sel, texte as texteAttendu } from '../support/etapesFenetre';
import { maisonFenetre } from '../support/maisonFenetre';
import { binaireHote, NOM_APPLICATION, type SessionFenetre } from '../support/webdriver';

const texte = (f: SessionFenetre, s: string, c: (vu: string) => boolean, quoi: string) => texteAttendu(f, s, c, quoi, 60_000);

const DECHIFFREUR = fileURLToPath(new URL('../../outils/sauvegarde.py', import.meta.url));
const TABLES = ['catalogue_quincaillerie', 'ventes_quincaillerie', 'stocks_quincaillerie', 'achats_grossistes', 'caisse_quincaillerie'];
const PHRASE = 'phrase du dépôt';

const maison = maisonFenetre('sauvegarde');

/** Every module table, records sorted by id, read straight from the page's database. */
function tables(fenetre: SessionFenetre): Promise<Record<string, unknown[]>> {
  return fenetre.executerAsync<Record<string, unknown[]>>(
    `const db = await new Promise((ok, ko) => { const r = indexedDB.open('zelvar_com_zelvar_ferrolia'); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
     const resultat = {};
     for (const t of args[0]) {
       resultat[t] = await new Promise((ok, ko) => { const r = db.transaction(t).objectStore(t).getAll(); r.onsuccess = () => ok(r.result); r.onerror = () => ko(r.error); });
       resultat[t].sort((a, b) => (a.id < b.id ? -1 : 1));
     }
     db.close();
     return resultat;`,
    TABLES,
  );
}

it.skipIf(!existsSync(binaireHote))(
  'in the window, the backup lands in the documents folder, opens in Python, and restores through the file input',
  async () => {
    const ouverte = await fenetreInstallee(maison);
    const { fenetre } = ouverte;
    await cliquer(fenetre, sel('bouton-parametres'));
    await cliquer(fenetre, sel('btn-generer-exemples'));
    await texte(fenetre, `${sel('message-parametres')} span`, (t) => t.includes('16'), 'exemples créés');
    const avant = await tables(fenetre);

    await cliquer(fenetre, sel('btn-exporter-sauvegarde'));
    await saisir(fenetre, sel('input-phrase-sauvegarde'), PHRASE);
    await saisir(fenetre, sel('input-phrase-sauvegarde-confirmation'), PHRASE);
    await cliquer(fenetre, sel('confirmer-sauvegarde'));
    const prefixe = 'Sauvegarde chiffrée AES-256-GCM créée. Fichier enregistré dans : ';
    const message = await texte(fenetre, `${sel('message-parametres')} span`, (t) => t.startsWith(prefixe), 'sauvegarde créée');
    const chemin = message.slice(prefixe.length);
    expect(chemin).toMatch(new RegExp(`^${join(maison.dossier, 'Documents', NOM_APPLICATION)}/frl-sauvegarde-\\d{13}\\.zelvar\\.json$`));
    const clair = JSON.parse(execFileSync('python3', [DECHIFFREUR, 'dechiffrer', PHRASE], { input: readFileSync(chemin) }).toString());
    for (const t of TABLES) expect([...clair[t]].sort((a, b) => (a.id < b.id ? -1 : 1))).toEqual(avant[t]);

    await cliquer(fenetre, sel('btn-effacer-exemples'));
    await cliquer(fenetre, sel('confirmer-effacer-exemples'));
    await texte(fenetre, `${sel('message-parametres')} span`, (t) => t.includes('16') && t !== message, 'exemples effacés');
    expect(Object.values(await tables(fenetre)).flat()).toEqual([]);

    // The web view's own chooser is bypassed the WebDriver way: keys sent to the file input.
    await saisir(fenetre, sel('input-restaurer-sauvegarde'), chemin);
    await saisir(fenetre, sel('input-phrase-sauvegarde'), PHRASE);
    await cliquer(fenetre, sel('confirmer-sauvegarde'));
    await texte(fenetre, sel('apercu-restauration'), (t) => t === 'Restaurer remplacera les 5 modules : 0 fiche actuelle', 'aperçu de la restauration');
    await cliquer(fenetre, sel('confirmer-sauvegarde'));
    await texte(fenetre, `${sel('message-parametres')} span`, (t) => t === 'Sauvegarde restaurée : 5 module(s), 16 fiche(s).', 'restauration');
    await expect.poll(() => tables(fenetre)).toEqual(avant);
  },
  240_000,
);
