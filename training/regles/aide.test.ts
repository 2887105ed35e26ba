import { describe, expect, it } from 'vitest';
import { MODULES } from '../../app/definitions';
import { CARTES_DEMARRAGE, libelleOnglet, ongletModule, texteParagraphe, type Paragraphe } from './aide';

const gras = (p: Paragraphe) => p.filter((s) => s.gras).map((s) => s.texte);
const parId = (id: string) => MODULES.find((m) => m.id === id)!;

describe('help texts', () => {
  it('getting started: two cards with their bold words', () => {
    expect(CARTES_DEMARRAGE.map((c) => c.titre)).toEqual(['1. Travail 100 % hors ligne et données locales', '2. Sauvegardes chiffrées et sécurité']);
    expect(texteParagraphe(CARTES_DEMARRAGE[1].paragraphe)).toBe(
      'Dans Paramètres, exportez régulièrement une sauvegarde chiffrée AES-256-GCM protégée par votre phrase secrète. Verrouillez votre session en un clic avec le bouton cadenas dans la barre supérieure.',
    );
    expect(gras(CARTES_DEMARRAGE[1].paragraphe)).toEqual(['Paramètres']);
  });

  it.each([
    ['module1', 'Objet géré : Article quincaillerie · Document associé : Catalogue officiel des matériaux, outillages et tarifs A4.',
      'Code article, Matériau / Outil / Peinture, Catégorie, Unité vente, Prix achat, Prix vente, Disponibilité'],
    ['module5', 'Objet géré : Opération caisse · Document associé : Journal de caisse et clôture journalière quincaillerie A4.',
      'N° pièce, Date opération, Type opération, Motif opération, Mode paiement, Entrée caisse, Sortie caisse, Validation'],
  ])('%s: object, document and required fields', (id, ligne, champs) => {
    const o = ongletModule(parId(id));
    expect(texteParagraphe(o.ligneObjet)).toBe(ligne);
    expect(texteParagraphe(o.etapes[1])).toBe(`Renseignez les champs obligatoires : ${champs}.`);
    expect(gras(o.etapes[1])).toEqual([champs]);
  });

  it.each(MODULES.map((m) => [m.id, m] as const))('%s: the four steps and the button', (_, m) => {
    const o = ongletModule(m);
    expect(o.titre).toBe(`Module : ${m.nom}`);
    expect(o.bouton).toBe(`Ouvrir ${m.nom}`);
    expect(gras(o.ligneObjet)).toEqual([m.objetCentral, m.documents[0].nom]);
    expect(o.etapes.map(texteParagraphe)).toEqual([
      'Touchez le bouton carré « + » en haut à droite de la liste pour ouvrir le formulaire de création.',
      expect.stringMatching(/^Renseignez les champs obligatoires : .+\.$/),
      "Cliquez sur Ouvrir sur n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp, afficher l'Aperçu A4, Imprimer ou Exporter en PDF.",
      'Utilisez Fiche vierge pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon, ou CSV pour exporter / importer vos tableaux.',
    ]);
    expect([o.etapes[0], o.etapes[2], o.etapes[3]].map(gras)).toEqual([['« + »'], ['Ouvrir', 'Aperçu A4', 'Imprimer', 'Exporter en PDF'], ['Fiche vierge', 'CSV']]);
  });

  it('falls back to the first four fields, "Document A4" and the name without a short name', () => {
    const m = { ...MODULES[1], nomCourt: undefined, documents: [], champs: MODULES[1].champs.map((c) => ({ ...c, obligatoire: false })) };
    const o = ongletModule(m);
    expect(texteParagraphe(o.ligneObjet)).toBe(`Objet géré : ${m.objetCentral} · Document associé : Document A4.`);
    expect(gras(o.etapes[1])).toEqual([m.champs.slice(0, 4).map((c) => c.libelle).join(', ')]);
    expect(libelleOnglet(m)).toBe(m.nom);
    expect(libelleOnglet(MODULES[0])).toBe('Catalogue & Tarifs');
  });
});
