import { describe, expect, it } from 'vitest';
import { chargerMoteur, CODE_MOTEUR as ORIGINAL, rendreAvec } from '../../documents/fixtures/moteur.test-utils';
import { objetsTexte, rendre } from './documents-essai.test-utils';
import { vu } from './lecture.test-utils';
import { CHANGEMENTS, CORRECTIFS, corrigerMoteur, MODULES_MOTEUR } from './plugin';

describe('changes to the PDF engine', () => {
  it('each matches the pinned engine build exactly once', () => {
    // Change by change, as the build applies them (a later change may be written over an earlier one).
    let code = ORIGINAL;
    for (const changement of CHANGEMENTS) {
      code = corrigerMoteur(code, [changement]);
      for (const c of changement.correctifs) expect(code.split(c.apres), c.nom).toHaveLength(2);
    }
    expect(code).toBe(corrigerMoteur(ORIGINAL));
    expect(CORRECTIFS.length).toBeGreaterThan(CHANGEMENTS.length);
  });

  it('a build they do not match stops the build with the change named', () => {
    const fin = CORRECTIFS.findIndex((c) => c.nom === 'octets du flux en une fois');
    expect(() => corrigerMoteur(ORIGINAL.replace(CORRECTIFS[fin].avant, ''))).toThrow(/octets du flux en une fois.*0 fois/);
    expect(() => corrigerMoteur(`${ORIGINAL}\n${CORRECTIFS[0].avant}`)).toThrow(/2 fois/);
  });

  it('the changed engine draws the same pages: text and its places, colours, rules, backgrounds, images, page numbers', async () => {
    const avant = await rendre(chargerMoteur(ORIGINAL));
    const apres = await rendre(chargerMoteur(corrigerMoteur(ORIGINAL)));
    expect(avant.subarray(0, 5).toString('latin1')).toBe('%PDF-');
    expect(avant.length).toBeGreaterThan(10_000);
    const [a, b] = [vu(avant), vu(apres)];
    expect(a.pages.length).toBeGreaterThan(2);
    expect(b.pages.length).toBe(a.pages.length);
    b.pages.forEach((p, i) => expect(p.equals(a.pages[i]), `page ${i + 1}`).toBe(true));
    expect(b.mots).toBe(a.mots);
    for (const mot of ['surlignés', 'soulignés', 'Poto-Poto', 'sur', 'liés', 'gras']) expect(b.mots).toContain(`>${mot}</word>`);
    // The drawing state is written once per run of rules: at the same compression, the file is smaller.
    const memeCompression = CHANGEMENTS.filter((c) => c.nom !== 'compression rapide des flux');
    expect(memeCompression).toHaveLength(CHANGEMENTS.length - 1);
    const compresseCommeAvant = await rendre(chargerMoteur(corrigerMoteur(ORIGINAL, memeCompression)));
    expect(compresseCommeAvant.length).toBeLessThan(avant.length);
    // Words drawn one after the other share a text object: far fewer of them than words.
    const [objetsAvant, objetsApres] = [objetsTexte(await rendre(chargerMoteur(ORIGINAL), { compress: false })), objetsTexte(await rendre(chargerMoteur(corrigerMoteur(ORIGINAL)), { compress: false }))];
    expect(objetsAvant).toBeGreaterThan(500);
    expect(objetsApres).toBeLessThan(objetsAvant / 3);
  }, 60_000);

  it('the engine modules are compiled on first use: none left in parentheses, a build with other modules stops the build', () => {
    const corrige = corrigerMoteur(ORIGINAL);
    expect(ORIGINAL.match(/^\/\*\*\*\/ \(function\(/gm)).toHaveLength(MODULES_MOTEUR);
    expect(corrige).not.toMatch(/^\/\*\*\*\/ \(function\(/m);
    expect(corrige).not.toMatch(/^\/\*\*\*\/ \}\)/m);
    const enPlus = ORIGINAL.replace('/***/ 464:', '/***/ 1:\n/***/ (function(module) {\n\n/***/ }),\n\n/***/ 464:');
    expect(() => corrigerMoteur(enPlus)).toThrow(/537 débuts et 537 fins de modules au lieu de 536/);
  });

  it('a font read for an earlier document draws the next one byte for byte as a fresh engine does', async () => {
    const seul = await rendre(chargerMoteur(corrigerMoteur(ORIGINAL)));
    const moteur = chargerMoteur(corrigerMoteur(ORIGINAL));
    const autre = await rendreAvec(moteur, {
      info: { creationDate: new Date(0) },
      content: [{ text: 'Zinc, ciment, tôle ondulée', bold: true }, { text: 'Quittance', italics: true }, 'Poto-Poto 12 € 4 500', { text: 'reçu', bold: true, italics: true }],
    });
    expect(autre.subarray(0, 5).toString('latin1')).toBe('%PDF-');
    const suivant = await rendre(moteur);
    expect(suivant.equals(seul)).toBe(true);
  }, 60_000);
});
