import { describe, expect, it } from 'vitest';
import { PROFIL_DEFAUT, type ProfilOrganisation } from '../../../app/accounts';
import { MESSAGES_PARAMETRES, VISUELS, auManuscrit, avecPays, avecVisuel, estDataUrlImage, refusFichierImage } from './reglesParametres';
import { JPEG_3X2, PNG_1X1 } from '../../../documents/fixtures/images.test-utils';

const profil = (): ProfilOrganisation => ({ ...PROFIL_DEFAUT, niveaux: [] });

describe('country choice', () => {
  it.each([
    ['SN', 'FCFA', 'Sénégal\nDevise : FCFA (XOF)'],
    ['CD', 'CDF', 'République démocratique du Congo\nDevise : CDF (CDF)'],
    ['??', 'FCFA', 'République du Congo\nDevise : FCFA (XAF)'],
  ])('%s rewrites currency and mentions, replacing typed mentions', (code, devise, mentions) => {
    const suite = avecPays({ ...profil(), mentionsDroite: 'Tapé à la main' }, code);
    expect([suite.devise, suite.mentionsDroite]).toEqual([devise, mentions]);
  });
});

describe('image files', () => {
  it.each([
    [{ type: 'image/png', size: 0 }, MESSAGES_PARAMETRES.imageIllisible],
    [{ type: 'application/pdf', size: 1000 }, MESSAGES_PARAMETRES.imageIllisible],
    [{ type: 'image/gif', size: 1000 }, MESSAGES_PARAMETRES.imageIllisible],
    [{ type: 'image/jpeg', size: 20 * 1024 * 1024 }, MESSAGES_PARAMETRES.imageTropLourde],
    [{ type: 'image/webp', size: 5 * 1024 * 1024 }, null],
    [{ type: 'image/png', size: 120 }, null],
  ])('%o → %s', (fichier, attendu) => {
    expect(refusFichierImage(fichier)).toBe(attendu);
  });

  it.each([
    [PNG_1X1, true],
    ['data:image/png;base64,iVBORw0KGgo=', false],
    [JPEG_3X2.replace('image/jpeg', 'image/png'), false],
    ['data:image/svg+xml;base64,PHN2Zz4=', false],
    ['data:text/html;base64,PGI+', false],
    ['data:image/png;base64,"><script>', false],
  ])('only PNG, JPEG or WebP data URLs are stored: %s', (texte, attendu) => {
    expect(estDataUrlImage(texte)).toBe(attendu);
  });

  it('an import sets its image and flag; "Retour au manuscrit" turns signature and seal off but keeps images', () => {
    let p = profil();
    for (const v of VISUELS) p = avecVisuel(p, v, `data:image/png;base64,${v.cle}`);
    expect([p.afficherLogo, p.apposerSignature, p.apposerCachet]).toEqual([true, true, true]);
    const m = auManuscrit(p);
    expect([m.afficherLogo, m.apposerSignature, m.apposerCachet]).toEqual([true, false, false]);
    expect([m.logoDataUrl, m.signatureDataUrl, m.cachetDataUrl]).toEqual(['data:image/png;base64,logo', 'data:image/png;base64,signature', 'data:image/png;base64,cachet']);
  });
});
