/**
 * The changed engine on the application's own documents, one after the other on one engine as the
 * PDF worker renders them (its warm-up list first): same pages, same text and the same words in
 * the same places as the stock engine.
 */
import { describe, expect, it } from 'vitest';
import { calculerChamps, MODULES, type Fiche } from '../../app/definitions';
import { requeteFiche, requeteListe, requeteVierge, type ContexteDocument } from '../../documents/composition';
import { PNG_1X1 } from '../../documents/fixtures/images.test-utils';
import { chargerMoteur, CODE_MOTEUR, rendreAvec } from '../../documents/fixtures/moteur.test-utils';
import { construireDescription } from '../../documents/pdf/description';
import { REQUETE_PREPARATION } from '../../documents/pdf/preparation';
import { dispositionParDefaut } from '../../documents/preferences/disposition';
import { construireDescriptionTitre } from '../../documents/titres/description';
import { vu } from './lecture.test-utils';
import { corrigerMoteur } from './plugin';

const VENTES = MODULES.find((m) => m.id === 'module2')!;
const STOCKS = MODULES.find((m) => m.id === 'module3')!;
const CONTEXTE: ContexteDocument = {
  structure: { nomOrganisme: 'Éts Ébène & Fils', niveaux: ['Quincaillerie générale'], mentionsDroite: 'République du Congo\nRCCM : CG-BZV-01-2026-B12-00042', villeSignature: 'Pointe-Noire' },
  devise: 'FCFA',
  date: '14/12/2026',
};

const vente = (n: number, maj: Fiche = {}): Fiche =>
  calculerChamps(VENTES, {
    id: `v-${n}`,
    numero_facture: `VT-K-${String(n).padStart(4, '0')}`,
    date_vente: '01/12/2026',
    type_client: 'Chef de chantier / Entreprise',
    nom_client: `Entreprise ÉLECTRA S.A. n° ${n}`,
    code_article: 'ART-FRL-001',
    quantite: n,
    prix_unitaire: 4500,
    montant_verse: 1000,
    mode_paiement: 'Espèces',
    statut: 'Crédit artisan',
    observations: 'Livré au chantier top.__pwn ; reçu signé. Éviter l’entrée Est.',
    ...maj,
  });

const documents: [nom: string, description: () => Record<string, unknown>][] = [
  ['warm-up list', () => construireDescription(REQUETE_PREPARATION)],
  ['list', () => construireDescription(requeteListe(VENTES, Array.from({ length: 40 }, (_, i) => vente(i + 1)), dispositionParDefaut(), 'landscape', CONTEXTE))],
  ['record sheet', () => construireDescription(requeteFiche(VENTES, vente(7), 'portrait', CONTEXTE))],
  ['blank form', () => construireDescription(requeteVierge(STOCKS, 'landscape', CONTEXTE))],
  [
    'certificate',
    () =>
      construireDescriptionTitre(
        { typeTitre: 'certificat', apprenant: 'Élodie Mabiala', moduleNom: 'Ventes comptoir, devis chantier et factures', note: 17, dateReussite: '09/03/2026', dateDelivrance: '10/03/2026', reference: 'CERT-FRL-MODULE2-0042' },
        { logo: PNG_1X1, signature: PNG_1X1, cachet: PNG_1X1 },
      ),
  ],
  ['list again', () => construireDescription(requeteListe(VENTES, [vente(1), vente(2)], dispositionParDefaut(), 'portrait', CONTEXTE, true))],
];

async function rendreTous(code: string) {
  const moteur = chargerMoteur(code);
  const sortie = [];
  for (const [, d] of documents) sortie.push(vu(await rendreAvec(moteur, { ...d(), info: { creationDate: new Date(0) } })));
  return sortie;
}

describe('the changed engine on the application’s documents', () => {
  it('writes the text layer of the stock engine: periods, accents, capitals of both faces, on every document in turn', async () => {
    const [avant, apres] = [await rendreTous(CODE_MOTEUR), await rendreTous(corrigerMoteur(CODE_MOTEUR))];
    // What the stock engine writes holds what a reader searches for.
    const [, liste, fiche, vierge, certificat] = avant.map((v) => v.texte);
    expect(liste).toMatch(/ÉTAT — VENTES COMPTOIR/);
    expect(liste).toContain('S.A. n° 12');
    expect(liste).toContain('Encaissé');
    expect(fiche).toContain('Réf. : VT-K-0007');
    expect(fiche).toContain('VENTE / FACTURE');
    expect(fiche).toContain('top.__pwn');
    expect(vierge).toContain('Réf. app');
    expect(certificat).toContain('CERTIFICAT OFFICIEL DE RÉUSSITE DE MODULE');
    documents.forEach(([nom], i) => {
      expect(apres[i].texte, `${nom}: text`).toBe(avant[i].texte);
      expect(apres[i].mots, `${nom}: words and their boxes`).toBe(avant[i].mots);
      expect(apres[i].pages.length, `${nom}: pages`).toBe(avant[i].pages.length);
      apres[i].pages.forEach((p, k) => expect(p.equals(avant[i].pages[k]), `${nom}: page ${k + 1} drawn`).toBe(true));
    });
  }, 120_000);
});
