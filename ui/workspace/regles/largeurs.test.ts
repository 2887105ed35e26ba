import { describe, expect, it } from 'vitest';
import { largeurMinimale, largeursColonnes, PLAFOND_MOT, type ColonneMesuree } from './largeurs';

const colonne = (entete: string, valeurs: string[], extra: Partial<ColonneMesuree> = {}): ColonneMesuree => ({ entete, valeurs, ...extra });
const code = colonne('Code article', ['ART-2026-2803', 'ART-1']);
const designation = colonne('Matériau / Outil / Peinture', ['Ciment Portland CPJ 42.5 (Sac 50 kg)', 'Tôle']);
const categorie = colonne('Catégorie', ['Outillage Électrique & Manuel']);
const prix = colonne('Prix vente', ['35\u00a0000 FCFA', '5\u00a0000 FCFA'], { chiffre: true });
// One character is 8 px and a cell's padding 10 px in these cases.
const place = (disponible: number, partagerTextes = false) => ({ disponible, caractere: 8, marge: 10, partagerTextes });

describe('list column widths', () => {
  it('sizes amounts and codes to their content and gives the rest to the texts, the longest text the most', () => {
    const [c, d, cat, p] = largeursColonnes([code, designation, categorie, prix], place(900));
    expect([c, p]).toEqual([13 * 8 + 10, 11 * 8 + 10]);
    expect(c + d + cat + p).toBeLessThanOrEqual(900);
    expect(c + d + cat + p).toBeGreaterThan(890);
    expect(d).toBeGreaterThan(cat);
  });

  it('when room is short, codes give some back before texts fall below their minimum; amounts never shrink', () => {
    const [c, d, cat, p] = largeursColonnes([code, designation, categorie, prix], place(300));
    expect(p).toBe(11 * 8 + 10);
    expect(c).toBeLessThan(13 * 8 + 10);
    expect(Math.min(d, cat)).toBeGreaterThanOrEqual(6 * 8 + 10);
  });

  it('on the phone table codes share the room with the texts', () => {
    const [c, d, p] = largeursColonnes([code, designation, prix], place(270, true));
    expect(p).toBe(11 * 8 + 10);
    expect(c + d + p).toBeLessThanOrEqual(270);
    expect(d).toBeGreaterThan(c);
  });

  it('on the phone table a key column is wide enough for its longest value in two lines, and the texts take the rest', () => {
    const cle = { ...code, valeurs: ['EX ART-2026-2803', 'ART-1'], cle: true };
    const [c, d, p] = largeursColonnes([cle, designation, prix], place(270, true));
    expect([c, d, p]).toEqual([9 * 8 + 10, 270 - (9 * 8 + 10) - (11 * 8 + 10), 11 * 8 + 10]);
    const long = { ...cle, valeurs: ['REFERENCE-TRES-LONGUE-2026-ET-PLUS-ENCORE'] };
    expect(largeursColonnes([long, designation, prix], place(270, true))[0]).toBe(16 * 8 + 10);
  });

  it('in the wide table, short of room, amounts give back down to their number and their header\'s words, after the short texts', () => {
    const large = (disponible: number) => ({ ...place(disponible), deviseALaLigne: true });
    const marge = colonne('Marge unitaire', ['1300', '700'], { chiffre: true });
    const colonnes = [code, designation, categorie, prix, marge];
    // "35 000" stays whole (its spaces do not break), "FCFA" goes under it; "unitaire" keeps its letters.
    expect(largeursColonnes(colonnes, large(420))).toEqual([13 * 8 + 10, 96, 77, 6 * 8 + 10, 8 * 8 + 10]);
    // With room for the texts, amounts keep their one line.
    const [, , , p, m] = largeursColonnes(colonnes, large(700));
    expect([p, m]).toEqual([11 * 8 + 10, 9 * 8 + 10]);
  });

  it('a key column keeps room for its example badge above the code, and a short code for two halves', () => {
    const large = { ...place(150), deviseALaLigne: true };
    const avecBadge = colonne('Code article', ['EXEMPLE ART-FRL-001', 'ART-FRL-002'], { cle: true });
    const sansBadge = colonne('Code article', ['ART-FRL-001'], { cle: true });
    expect(largeursColonnes([avecBadge, designation], large)[0]).toBe(11 * 8 + 10);
    expect(largeursColonnes([sansBadge, designation], { ...large, disponible: 100 })[0]).toBe(7 * 8 + 10);
  });

  it('keeps every minimum, overflowing the room, when even those do not fit', () => {
    const l = largeursColonnes([designation, categorie, prix], place(100));
    expect(l).toEqual([6 * 8 + 10, 6 * 8 + 10, 11 * 8 + 10]);
  });

  it('asks for the wished widths when the room is not known yet', () => {
    expect(largeursColonnes([code, colonne('N°', []), colonne('État', ['Disponible'], { badge: true })], place(0))).toEqual([
      13 * 8 + 10,
      3 * 8 + 10,
      12 * 8 + 10,
    ]);
  });

  describe('in the wide table, lines break between words', () => {
    const large = (disponible: number) => ({ ...place(disponible), deviseALaLigne: true, motsEntiers: true });
    const profil = colonne('Profil client', ['Particulier auto-entrepreneur', 'Client comptoir']);
    const fournisseur = colonne('Grossiste / Cimenterie / Dépôt', ['Métal', 'Dépôt']);

    it("short of room, a text column keeps its cells' widest word and its header's, the table overflowing rather", () => {
      const [p, f, x] = largeursColonnes([profil, fournisseur, prix], large(150));
      // "entrepreneur": twelve letters of about one "0" each; "auto-" may stay on the line before.
      expect(p).toBeGreaterThanOrEqual(11 * 8 + 10);
      expect(p).toBeLessThan(16 * 8 + 10);
      // "Cimenterie" in the header's bold letters, two of them narrow, the cells' words being short.
      expect(f).toBeGreaterThanOrEqual(9 * 8 + 10);
      expect(x).toBe(6 * 8 + 10);
      expect(largeurMinimale([profil, fournisseur, prix], large(150))).toBe(p + f + x);
      // The phone table keeps its narrow texts (its cells are cut to one width, not wrapped).
      const compacte = largeursColonnes([profil, fournisseur, prix], place(150, true));
      expect(compacte.slice(0, 2)).toEqual([6 * 8 + 10, 6 * 8 + 10]);
    });

    it('with room for their words, the texts share what is left in proportion as before', () => {
      const avec = largeursColonnes([profil, designation, categorie, prix], large(700));
      const sans = largeursColonnes([profil, designation, categorie, prix], { ...large(700), motsEntiers: false });
      expect(avec).toEqual(sans);
    });

    it('a short text or a status keeps its words whole too, and a word longer than any column may be does not widen it past that', () => {
      const etat = colonne('État', ['Disponible', 'Rupture imminente'], { badge: true });
      const long = colonne('Observation', ['Réf. ' + 'X'.repeat(70)]);
      const [e, l] = largeursColonnes([etat, long], large(60));
      // "imminente" in its badge, whose padding takes about two characters.
      expect(e).toBeGreaterThanOrEqual(11 * 8 + 10);
      expect(l).toBe(PLAFOND_MOT * 8 + 10);
    });
  });
});
