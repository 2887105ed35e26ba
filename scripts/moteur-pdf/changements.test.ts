/**
 * Each change to the engine on its own (with the changes it is written over), checked as its file
 * says: documents rendered one after the other on one engine, against the stock engine.
 */
import { describe, expect, it } from 'vitest';
import { chargerMoteur, CODE_MOTEUR } from '../../documents/fixtures/moteur.test-utils';
import type { Changement } from './changement';
import { objetsTexte, rendre, rendrePremier, rendreSuivant } from './documents-essai.test-utils';
import { vu } from './lecture.test-utils';
import { CHANGEMENTS, corrigerMoteur } from './plugin';

type Moteur = ReturnType<typeof chargerMoteur>;

/** Documents in turn on one engine: what a kept font or cache carries over to the next shows. */
async function suite(moteur: Moteur, options: Record<string, unknown> = {}): Promise<Buffer[]> {
  return [await rendrePremier(moteur, options), await rendreSuivant(moteur, options), await rendre(moteur, options), await rendre(moteur, { ...options, pageOrientation: 'portrait' })];
}

function avecPrerequis(c: Changement): Changement[] {
  return [...(c.requiert ?? []).flatMap(avecPrerequis), c];
}

const stock = () => chargerMoteur(CODE_MOTEUR);
const seul = (c: Changement) => chargerMoteur(corrigerMoteur(CODE_MOTEUR, avecPrerequis(c)));

function memesPages(avant: Buffer[], apres: Buffer[]) {
  avant.forEach((a, i) => {
    const [va, vb] = [vu(a), vu(apres[i])];
    expect(vb.texte, `document ${i + 1}: text`).toBe(va.texte);
    expect(vb.mots, `document ${i + 1}: words and their boxes`).toBe(va.mots);
    expect(vb.pages.length).toBe(va.pages.length);
    vb.pages.forEach((p, k) => expect(p.equals(va.pages[k]), `document ${i + 1}, page ${k + 1}`).toBe(true));
  });
}

describe('each change to the PDF engine, on its own', () => {
  it('every change has a check and is listed once', () => {
    expect(new Set(CHANGEMENTS.map((c) => c.nom)).size).toBe(CHANGEMENTS.length);
    for (const c of CHANGEMENTS) for (const r of c.requiert ?? []) expect(CHANGEMENTS.indexOf(r), `${c.nom} after ${r.nom}`).toBeLessThan(CHANGEMENTS.indexOf(c));
  });

  it.each(CHANGEMENTS.map((c) => [c.nom, c] as const))('%s', async (_, changement) => {
    const controle = changement.controle;
    if (controle.attendu === 'meme-fichier') {
      const [avant, apres] = [await suite(stock()), await suite(seul(changement))];
      apres.forEach((f, i) => expect(f.equals(avant[i]), `document ${i + 1} byte for byte`).toBe(true));
    } else if (controle.attendu === 'meme-fichier-sans-compression') {
      const [avant, apres] = [await suite(stock(), { compress: false }), await suite(seul(changement), { compress: false })];
      apres.forEach((f, i) => expect(f.equals(avant[i]), `document ${i + 1} uncompressed, byte for byte`).toBe(true));
      const [compresses, compressesApres] = [await suite(stock()), await suite(seul(changement))];
      expect(compressesApres[2].equals(compresses[2])).toBe(false);
      memesPages(compresses, compressesApres);
    } else {
      const [avant, apres] = [await suite(stock()), await suite(seul(changement))];
      memesPages(avant, apres);
      const mesure = (f: Buffer) => (controle.moins === 'octets' ? f.length : objetsTexte(f));
      const [brut, brutApres] = [await rendre(stock(), { compress: false }), await rendre(seul(changement), { compress: false })];
      expect(mesure(brutApres)).toBeLessThan(mesure(brut) / (controle.facteur ?? 1));
    }
  }, 60_000);
});
