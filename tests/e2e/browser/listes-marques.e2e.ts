import { describe, expect, it } from 'vitest';
import type { Page } from 'playwright-core';
import { analyserLisibilite } from './lisibilite';
import { bancNavigateur, id, lireTable } from './outils-shell';

/** What the module lists show of each record: the amount that matters, marks, the indicators' base. */
const { nouvelleInstallation } = bancNavigateur();

async function avecExemples(largeur: number, hauteur = 844) {
  const { page, erreurs } = await nouvelleInstallation({ largeur, hauteur, tactile: largeur < 640 });
  await id(page, 'charger-exemples-accueil').click();
  await expect.poll(() => id(page, 'kpi-total-fiches').innerText(), { timeout: 20_000 }).toBe('16');
  return { page, erreurs };
}

async function ouvrirModule(page: Page, m: string) {
  await id(page, 'nav-accueil').or(id(page, 'bouton-menu-mobile')).first().isVisible();
  if (await id(page, `nav-${m}`).isVisible()) await id(page, `nav-${m}`).click();
  else {
    await page.reload();
    await id(page, `acces-${m}`).click();
  }
  await id(page, 'ligne-fiche').first().waitFor();
}

const ligne = (page: Page, texte: string) => id(page, 'ligne-fiche').filter({ hasText: texte });

describe('list marks and amounts', () => {
  it('at 390 px the compact catalogue shows the selling price, and the cash book a signed movement at every width', async () => {
    const { page, erreurs } = await avecExemples(390);
    await ouvrirModule(page, 'module1');
    await expect.poll(() => id(page, 'table-compacte').locator('thead th').allInnerTexts()).toContain('Prix');
    await expect.poll(() => ligne(page, 'ART-FRL-002').innerText()).toContain('6\u00a0200 FCFA');
    expect(await ligne(page, 'ART-FRL-002').innerText()).not.toContain('4\u00a0900');

    await ouvrirModule(page, 'module5');
    await expect.poll(() => ligne(page, 'CAI-FRL-302').innerText()).toContain('-18\u00a0000 FCFA');
    await expect.poll(() => ligne(page, 'CAI-FRL-301').innerText()).toContain('318\u00a0000 FCFA');
    await page.setViewportSize({ width: 1280, height: 800 });
    await id(page, 'table-large').waitFor();
    await expect.poll(() => ligne(page, 'CAI-FRL-302').innerText()).toContain('-18\u00a0000 FCFA');
    expect(erreurs).toEqual([]);
  });

  it('a new cash record starts both amounts at 0: typing only the entry saves it', async () => {
    const { page } = await avecExemples(1280, 800);
    await ouvrirModule(page, 'module5');
    await page.getByRole('button', { name: /^Ajouter / }).click();
    await id(page, 'formulaire-fiche').waitFor();
    const form = id(page, 'formulaire-fiche');
    await expect.poll(() => id(page, 'champ-montant_sortie').inputValue()).toBe('0');
    await id(page, 'champ-libelle_operation').fill('Vente au comptoir');
    await id(page, 'champ-montant_entree').fill('2500');
    await form.getByRole('button', { name: 'Enregistrer' }).click();
    await expect.poll(() => page.getByText('Enregistrement créé avec succès.').count()).toBe(1);
    const enregistree = (await lireTable(page, 'caisse_quincaillerie')).find((f) => f.libelle_operation === 'Vente au comptoir');
    expect([Number(enregistree?.montant_entree), Number(enregistree?.montant_sortie), enregistree?.montant_mouvement]).toEqual([2500, 0, 2500]);
    // Real records beside the examples: every indicator card says the examples are left out.
    const cartes = id(page, 'carte-indicateur');
    await expect.poll(() => cartes.filter({ hasText: 'Exemples exclus' }).count()).toBe(await cartes.count());
    await ouvrirModule(page, 'module1');
    await expect.poll(() => id(page, 'indicateur-exemples-exclus').count()).toBe(0);
  });

  it.each(['clair', 'sombre'])('stock rows at or below their threshold carry "Stock bas" or "Rupture", legible (%s theme)', async (theme) => {
    const { page } = await avecExemples(1280, 800);
    if (theme === 'sombre') await id(page, 'bouton-theme').click();
    await ouvrirModule(page, 'module3');
    await page.getByRole('button', { name: /^Ajouter / }).click();
    const form = id(page, 'formulaire-fiche');
    await id(page, 'champ-designation').fill('Fer à béton HA 10');
    await id(page, 'champ-quantite_stock').fill('0');
    await id(page, 'champ-seuil_alerte').fill('5');
    await id(page, 'champ-prix_unitaire').fill('3500');
    await form.getByRole('button', { name: 'Enregistrer' }).click();
    await expect.poll(() => ligne(page, 'Fer à béton').count()).toBe(1);
    // Stored status "Disponible" (the form's first option): the mark follows the quantity.
    await expect.poll(() => ligne(page, 'Fer à béton').locator('[data-testid=marque-ligne]').innerText()).toBe('Rupture');
    await expect.poll(() => ligne(page, 'STK-FRL-002').locator('[data-testid=marque-ligne]').innerText()).toBe('Stock bas');
    expect(await ligne(page, 'STK-FRL-001').locator('[data-testid=marque-ligne]').count()).toBe(0);
    expect(await ligne(page, 'Fer à béton').getAttribute('data-marque')).toBe('rupture');
    const bilan = await analyserLisibilite(page, ['.zelvar-badge-marque']);
    expect(bilan.contrastes.filter((c) => /Rupture|Stock bas/.test(c.texte))).toEqual([]);
    await page.setViewportSize({ width: 390, height: 844 });
    await id(page, 'table-compacte').waitFor();
    await expect.poll(() => ligne(page, 'STK-FRL-002').locator('[data-testid=marque-ligne]').innerText()).toBe('Stock bas');
  });

  it('an archived article is marked in the list and no longer offered to a new sale; a sale naming it keeps it', async () => {
    const { page, erreurs } = await avecExemples(1280, 800);
    await ouvrirModule(page, 'module1');
    await ligne(page, 'ART-FRL-003').getByRole('button', { name: 'Modifier' }).click();
    await id(page, 'champ-statut').selectOption('Archivé');
    await id(page, 'formulaire-fiche').getByRole('button', { name: 'Mettre à jour' }).click();
    await expect.poll(() => ligne(page, 'ART-FRL-003').locator('[data-testid=marque-ligne]').innerText()).toBe('Archivé');

    await ouvrirModule(page, 'module2');
    await page.getByRole('button', { name: /^Ajouter / }).click();
    const options = () => id(page, 'formulaire-fiche').locator('datalist option').evaluateAll((os) => os.map((o) => (o as HTMLOptionElement).value));
    await expect.poll(options).toContain('Tôle Bac Alu Galvanisée 3 m (Ép. 0,35 mm)');
    expect(await options()).not.toContain('Peinture Acrylique Satinée Blanc 25 kg');
    await id(page, 'formulaire-fiche').getByRole('button', { name: 'Annuler' }).click();
    const vente = ligne(page, 'ART-FRL-003').first();
    await vente.getByRole('button', { name: 'Modifier' }).click();
    await expect.poll(() => id(page, 'champ-code_article').inputValue()).toBe('ART-FRL-003');
    expect(erreurs).toEqual([]);
  });

  it('opening another module keeps the alignment mode on', async () => {
    const { page } = await avecExemples(1280, 800);
    await ouvrirModule(page, 'module1');
    await id(page, 'alignement-cellules-module1').click();
    await expect.poll(() => id(page, 'alignement-cellules-module1').getAttribute('aria-pressed')).toBe('true');
    await ouvrirModule(page, 'module2');
    await expect.poll(() => id(page, 'alignement-cellules-module2').getAttribute('aria-pressed')).toBe('true');
    await id(page, 'alignement-cellules-module2').click();
    await ouvrirModule(page, 'module3');
    await expect.poll(() => id(page, 'alignement-cellules-module3').getAttribute('aria-pressed')).toBe('false');
  });
});
