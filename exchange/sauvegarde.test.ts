import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it } from 'vitest';
import { TABLES_MODULES } from '../app/definitions/modules';
import {
  ecrireParametre,
  enregistrerFiche,
  genererExemples,
  lireTable,
  supprimerBase,
  verifierJournal,
} from '../app/store';
import { resumeJournal } from '../app/store/aides-test';
import { python, vidageComplet } from './aides-test';
import { chiffrerSauvegarde, dechiffrerSauvegarde, texteSauvegarde, type FichierSauvegarde } from './chiffrement';
import { blobParTranches, jsonParTranches, octetsSauvegardeParTranches, texteUtf8ParTranches } from './tranches';
import { lireFichierTexte, TAILLE_MAX_FICHIER } from './fichiers';
import { MESSAGES_ECHANGE } from './messages';
import { apercuRestauration, contenuSauvegarde, restaurerSauvegarde } from './servicesSauvegarde';
import { lireFichierSauvegarde } from './verifications';

const PHRASE = 'sésame ouvre-toi';
const RAPIDE = 1000;

const lire = (texte: string) => {
  const lu = lireFichierSauvegarde(texte);
  if (!lu.ok) throw new Error(lu.message);
  return lu.valeur;
};

describe('backup file format', () => {
  const contenu = { application: 'com.zelvar.ferrolia', structure: { nomOrganisme: 'Quincaillerie « Étoile »' }, caisse_quincaillerie: [{ id: 'c1', montant: 1500 }] };

  it('a file made by an independent implementation decrypts to its exact plaintext', async () => {
    const clair = JSON.stringify(contenu);
    const texte = python('chiffrer', PHRASE, clair);
    expect(await dechiffrerSauvegarde(lire(texte), PHRASE)).toEqual(contenu);
  }, 30_000);

  it('our file (600 000 iterations by default) decrypts elsewhere and is the two-space text, keys in order', async () => {
    const fichier = await chiffrerSauvegarde(contenu, PHRASE);
    const texte = texteSauvegarde(fichier);
    expect(Object.keys(JSON.parse(texte))).toEqual(['version', 'algorithme', 'kdf', 'iterations', 'sel', 'iv', 'donnees']);
    expect(fichier).toMatchObject({ version: 1, algorithme: 'AES-256-GCM', kdf: 'PBKDF2-SHA-256', iterations: 600000 });
    expect(texte.startsWith('{\n  "version": 1,\n  "algorithme": "AES-256-GCM",\n')).toBe(true);
    expect(texte).toContain(`"sel": [\n    ${fichier.sel[0]},\n    ${fichier.sel[1]},`);
    expect(texte).toBe(JSON.stringify(JSON.parse(texte), null, 2));
    expect(fichier.donnees).toHaveLength(new TextEncoder().encode(JSON.stringify(contenu)).length + 16);
    expect(JSON.parse(python('dechiffrer', PHRASE, texte))).toEqual(contenu);
  }, 60_000); // two full key derivations (here and in Python) on a shared machine

  it.each([0, 1, 17, 400_001, 1_000_003])('the bytes built in slices are the UTF-8 of the two-space text (%i bytes)', async (n) => {
    const fichier = { ...(await chiffrerSauvegarde({}, PHRASE, RAPIDE)), donnees: Array.from({ length: n }, (_, i) => (i * 7) % 256) };
    const octets = await octetsSauvegardeParTranches(fichier);
    expect(Buffer.from(octets).equals(Buffer.from(texteSauvegarde(fichier), 'utf-8'))).toBe(true);
  }, 60_000);

  it.each([
    ['a package', { version_format: 1, tables: { a: [{ id: 'x', n: 1, sous: { l: [1, [2, {}]] } }, { id: 'é\n"' }], b: [] }, tombstones: [] }],
    ['holes the engine writes as null or leaves out', { a: [undefined, () => 1, null], b: undefined, c: () => 2, d: {}, e: [[]] }],
    ['values with their own JSON form', { quand: new Date(Date.UTC(2026, 0, 2)), liste: [new Date(0)], propre: { toJSON: () => ['x'] } }],
    ['a bare array and a bare text', [[1, 2], 'trois']],
    ['a primitive', 'texte'],
    ['many records', { t: Array.from({ length: 3000 }, (_, i) => ({ id: `r${i}`, mots: ['a', i], vide: {} })) }],
  ])('the JSON made in parts is the engine\'s text, indented and compact (%s)', async (_cas, valeur) => {
    expect((await jsonParTranches(valeur)).join('')).toBe(JSON.stringify(valeur, null, 2));
    expect((await jsonParTranches(valeur, 0)).join('')).toBe(JSON.stringify(valeur));
  });

  it.each([
    ['nothing', []],
    ['one part', ['{"a":1}']],
    ['many parts past several Blobs, accents and a pair of surrogates', Array.from({ length: 40_000 }, (_, i) => (i % 3 ? `é${i}—` : '😀x'.repeat(5)))],
  ])('text parts made into a Blob in slices give their UTF-8 (%s)', async (_cas, parties) => {
    const blob = await blobParTranches(parties, 'application/json');
    expect(blob.type).toBe('application/json');
    expect(Buffer.from(await blob.arrayBuffer()).equals(Buffer.from(parties.join(''), 'utf-8'))).toBe(true);
  });

  it('UTF-8 decoded in slices keeps a character cut between two slices and refuses bad bytes', async () => {
    const texte = `${'a'.repeat((1 << 20) - 1)}é😀${'z'.repeat(1 << 20)}€`;
    expect(await texteUtf8ParTranches(new TextEncoder().encode(texte))).toBe(texte);
    const abime = new TextEncoder().encode(texte);
    abime[(1 << 20) + 3] = 0xff;
    await expect(texteUtf8ParTranches(abime)).rejects.toThrow();
    await expect(texteUtf8ParTranches(new Uint8Array([0x61, 0xc3]))).rejects.toThrow();
  });

  it('two backups of the same data share no salt, IV or bytes', async () => {
    const [a, b] = await Promise.all([chiffrerSauvegarde(contenu, PHRASE, RAPIDE), chiffrerSauvegarde(contenu, PHRASE, RAPIDE)]);
    expect(a.sel).not.toEqual(b.sel);
    expect(a.iv).not.toEqual(b.iv);
    expect(a.donnees).not.toEqual(b.donnees);
  });

  it('a file without iterations is read with 600 000', () => {
    const fichier = JSON.parse(python('chiffrer', PHRASE, '{}', RAPIDE));
    delete fichier.iterations;
    expect(lire(JSON.stringify(fichier)).iterations).toBe(600000);
  });

  it.each([
    ['12345', false],
    ['123456', true],
    ['  ab  ', true],
    ['éééééé', true],
  ])('passphrase %j accepted: %s', async (phrase, accepte) => {
    const essai = chiffrerSauvegarde({}, phrase, RAPIDE);
    if (accepte) await expect(essai).resolves.toBeTruthy();
    else await expect(essai).rejects.toThrow(MESSAGES_ECHANGE.phraseSauvegardeTropCourte);
  });
});

describe('restore', () => {
  let bon: FichierSauvegarde;

  beforeEach(async () => {
    await supprimerBase();
    await genererExemples('owner');
    await ecrireParametre('structure', { nomOrganisme: 'Avant' });
    await enregistrerFiche('caisse_quincaillerie', { id: 'f1', libelle_operation: 'Formation' }, 'owner', true);
    bon = await chiffrerSauvegarde(
      { application: 'com.zelvar.ferrolia', structure: { nomOrganisme: 'Après' }, caisse_quincaillerie: [{ id: 'r1', version_enregistrement: 3 }] },
      PHRASE,
      RAPIDE,
    );
  });

  const modifie = (changer: (f: Record<string, unknown>) => void) => () => {
    const f = structuredClone(bon) as unknown as Record<string, unknown>;
    changer(f);
    return JSON.stringify(f, null, 2);
  };
  const clairChiffre = (clair: string) => () => python('chiffrer', PHRASE, clair, RAPIDE);
  const inverserOctet = (cle: 'donnees' | 'sel' | 'iv') => modifie((f) => {
    const o = f[cle] as number[];
    o[3] ^= 1;
  });
  const invalide = MESSAGES_ECHANGE.sauvegardeInvalide;

  it.each<[string, () => string, string, string?]>([
    ['a passphrase one character off', () => texteSauvegarde(bon), invalide, PHRASE.slice(0, -1) + 'j'],
    ['one byte changed in donnees', inverserOctet('donnees'), invalide],
    ['one byte changed in sel', inverserOctet('sel'), invalide],
    ['one byte changed in iv', inverserOctet('iv'), invalide],
    ['a truncated file', () => texteSauvegarde(bon).slice(0, 300), invalide],
    ['an empty file', () => '', invalide],
    ['a PNG', () => '\x89PNG\r\n\x1a\n\0\0\0\rIHDR', invalide],
    ['a sync package', () => JSON.stringify({ version_format: 1, tables: {}, tombstones: [] }), invalide],
    ['{}', () => '{}', invalide],
    ['null', () => 'null', invalide],
    ['no sel', modifie((f) => delete f.sel), invalide],
    ['no iv', modifie((f) => delete f.iv), invalide],
    ['no donnees', modifie((f) => delete f.donnees), invalide],
    ['a 15-byte salt', modifie((f) => (f.sel as number[]).pop()), invalide],
    ['a byte of 256', modifie((f) => ((f.donnees as number[])[0] = 256)), invalide],
    ['a byte as text', modifie((f) => ((f.iv as unknown[])[0] = '1')), invalide],
    ['donnees shorter than a tag and one byte', modifie((f) => (f.donnees = (f.donnees as number[]).slice(0, 16))), invalide],
    ['iterations of 4 294 967 295 (never derived)', modifie((f) => (f.iterations = 4294967295)), invalide],
    ['iterations of 0', modifie((f) => (f.iterations = 0)), invalide],
    ['another algorithm', modifie((f) => (f.algorithme = 'AES-128-CBC')), invalide],
    ['another kdf', modifie((f) => (f.kdf = 'scrypt')), invalide],
    ['a newer format version', modifie((f) => (f.version = 2)), MESSAGES_ECHANGE.sauvegardeTropRecente],
    ['a version that is no whole number', modifie((f) => (f.version = 1.5)), invalide],
    ['a plaintext that is not JSON', clairChiffre('pas du json'), invalide],
    ['a plaintext JSON "x"', clairChiffre('"x"'), invalide],
    ['another application', clairChiffre('{"application":"com.autre","caisse_quincaillerie":[]}'), invalide],
    ['no module table and no profile', clairChiffre('{"application":"com.zelvar.ferrolia"}'), invalide],
    ['a record without id', clairChiffre('{"caisse_quincaillerie":[{"id":"a"},{"montant":1}]}'), invalide],
    ['a record with an empty id', clairChiffre('{"caisse_quincaillerie":[{"id":""}]}'), invalide],
    ['a five-character passphrase', () => texteSauvegarde(bon), MESSAGES_ECHANGE.phraseTropCourte, '12345'],
  ])('%s: refused, store untouched', async (_cas, fichier, message, phrase = PHRASE) => {
    const texte = fichier();
    const avant = await vidageComplet();
    expect(await restaurerSauvegarde(texte, phrase, 'owner')).toEqual({ fermer: false, message });
    expect(await vidageComplet()).toEqual(avant);
  });

  it('a file too large or unreadable is not read (never a throw)', async () => {
    expect(await lireFichierTexte({ size: TAILLE_MAX_FICHIER + 1, text: () => Promise.resolve('{}') })).toBeNull();
    expect(await lireFichierTexte({ size: 10, text: () => Promise.reject(new RangeError('Invalid string length')) })).toBeNull();
  });

  it('restores a partial backup: its tables and profile, journaled; the journal still verifies', async () => {
    const autres = await Promise.all(TABLES_MODULES.slice(0, 4).map((t) => lireTable(t)));
    const issue = await restaurerSauvegarde(texteSauvegarde(bon), PHRASE, 'owner');
    expect(issue).toMatchObject({ fermer: true, message: 'Sauvegarde restaurée : 1 module(s), 1 fiche(s).' });
    expect(await lireTable('caisse_quincaillerie')).toEqual([{ id: 'r1', version_enregistrement: 3 }]);
    expect(await Promise.all(TABLES_MODULES.slice(0, 4).map((t) => lireTable(t)))).toEqual(autres);
    expect((await vidageComplet()).parametres).toEqual([{ cle: 'structure', valeur: { nomOrganisme: 'Après' } }]);
    expect((await resumeJournal()).at(-1)).toBe('RESTAURATION_SAUVEGARDE base_locale tables=1;lignes=1 owner');
    expect((await verifierJournal()).intact).toBe(true);
  });

  it('tells what a restore would replace: the current records of the tables it holds, and those made after it', async () => {
    // The examples are 3 cash records; the training one makes 4. One record created after the backup.
    const ancien = '2000-01-01T00:00:00.000Z';
    expect(await apercuRestauration({ exporte_le: new Date(Date.now() + 60_000).toISOString(), caisse_quincaillerie: [] })).toEqual({ modules: 1, fiches: 4, posterieures: 0 });
    expect(await apercuRestauration({ exporte_le: ancien, caisse_quincaillerie: [], stocks_quincaillerie: [] })).toEqual({ modules: 2, fiches: 7, posterieures: 7 });
    expect(await apercuRestauration({ structure: {} })).toEqual({ modules: 0, fiches: 0, posterieures: 0 });
    expect(MESSAGES_ECHANGE.apercuRestauration(1, 1, 0)).toBe('Restaurer remplacera le module : 1 fiche actuelle');
    expect(MESSAGES_ECHANGE.apercuRestauration(5, 1234, 1)).toBe('Restaurer remplacera les 5 modules : 1\u202f234 fiches actuelles, dont 1 créée après cette sauvegarde');
  });

  it('export then restore into a fresh store gives back every record, training and examples included', async () => {
    await enregistrerFiche('ventes_quincaillerie', { nom_client: 'Zoé', quantite: 3 }, 'owner');
    const avant = await vidageComplet();
    const fichier = await chiffrerSauvegarde(await contenuSauvegarde({ nomOrganisme: 'Avant' }), PHRASE, RAPIDE);
    await supprimerBase();
    const issue = await restaurerSauvegarde(texteSauvegarde(fichier), PHRASE, 'owner');
    expect(issue).toMatchObject({ fermer: true, message: 'Sauvegarde restaurée : 5 module(s), 18 fiche(s).' });
    const apres = await vidageComplet();
    for (const t of TABLES_MODULES) expect(apres[t]).toEqual(avant[t]);
    expect(apres.parametres).toEqual(avant.parametres);
  });
});
