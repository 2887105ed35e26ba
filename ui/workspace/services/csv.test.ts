import { readFileSync } from 'node:fs';
import { setFlagsFromString } from 'node:v8';
import { runInNewContext } from 'node:vm';
import { describe, expect, it } from 'vitest';
import { MODULE_CATALOGUE } from '../../../app/definitions/module1-catalogue';
import { accesGroupeMemoire, importerTexte } from '../csv/aides-test';
import { indexerCodes } from '../csv/import';
import type { ModuleEspace } from '../types';
import { ecrireCsv, examinerCsv, LIGNES_MAX_CSV, MESSAGE_TROP_DE_LIGNES, OCTETS_MAX_CSV, messageTropVolumineux } from './csv';

const catalogue = MODULE_CATALOGUE as ModuleEspace;
// Saved by a French Excel: Windows-1252, semicolons, CR LF, accents, an "œ" and a "€" (bytes 0x9C, 0x80).
const EXCEL = new Uint8Array(readFileSync(new URL('../../../tests/fixtures/catalogue-excel-windows-1252.csv', import.meta.url)));

describe('examining a CSV file before anything is written', () => {
  it('reads a French Excel file as Windows-1252 and lists each anomaly with its line and column', async () => {
    const examen = await examinerCsv(catalogue, EXCEL, new Map());
    expect(examen).toEqual({
      ok: true,
      resume: {
        encodage: 'Windows-1252',
        lignes: 4,
        anomalies: [
          { ligne: 4, genre: 'nombre', texte: "ligne 4 — « Prix achat » : « cinq mille » n'est pas un montant, importé comme 0" },
          { ligne: 4, genre: 'option', texte: "ligne 4 — « Disponibilité » : « En promo » n'est pas une option de la liste, importé tel quel" },
        ],
        nbAnomalies: 2,
        lignesEnAnomalie: 1,
        lignesCodeExistant: 0,
        lignesCodeSeul: 0,
      },
    });
    const { fiches, message } = await importerTexte(catalogue, EXCEL);
    expect(fiches.map((f) => [f.designation, f.categorie, f.prix_achat, f.prix_unitaire, f.marge_unitaire])).toEqual([
      ['Ciment gris CPJ 42,5', 'Ciment, Fer & Gros œuvre', 4300, 5000, 700],
      ['Tôle ondulée galvanisée', 'Tôles, Bois & Toiture', 4900, 6200, 1300],
      ['Pointes tête plate 70 mm', 'Clous, Visserie & Serrurerie', 0, 1200, 1200],
      ['Enduit façade blanc cassé', 'Peinture, Enduits & Finitions', 12500, 15900, 3400],
    ]);
    expect(fiches[3].observations).toBe('Rendement 1,5 kg/m² ; séchage 4 h ; prix 15 € le kg');
    expect(message).toBe('4 ligne(s) importée(s) depuis le fichier CSV. Encodage lu : Windows-1252.');
  });

  it.each<[string, Uint8Array]>([
    ['with a byte order mark', new Uint8Array([0xef, 0xbb, 0xbf, ...new TextEncoder().encode('Code article;Prix achat\r\nA-1;Œuvre\r\n')])],
    ['without one', new TextEncoder().encode('Code article;Prix achat\r\nA-1;Œuvre\r\n')],
  ])('reads valid UTF-8 as UTF-8, %s', async (_n, octets) => {
    const examen = await examinerCsv(catalogue, octets, new Map());
    expect(examen.ok && examen.resume.encodage).toBe('UTF-8');
    expect(examen.ok && examen.resume.anomalies[0].texte).toBe("ligne 2 — « Prix achat » : « Œuvre » n'est pas un montant, importé comme 0");
  });

  it('imports without the lines in anomaly when asked, and says how many were left out', async () => {
    const { fiches, message } = await importerTexte(catalogue, EXCEL, { tout: false, choix: 'creer' });
    expect(fiches.map((f) => f.code_article)).toEqual(['ART-XL-001', 'ART-XL-002', 'ART-XL-004']);
    expect(message).toBe('3 ligne(s) importée(s) depuis le fichier CSV. 1 ligne(s) en anomalie écartée(s). Encodage lu : Windows-1252.');
  });

  it('codes already stored: new records by default, or new versions of the stored ones keeping what the file leaves empty', async () => {
    const stockees = [
      { id: 'r1', op_uuid: 'op-r1', version_enregistrement: 4, code_article: 'ART-XL-001', designation: 'Ancien nom', garantie_ref: 'Lafarge', prix_achat: 1, modifie_le: '2027-01-01T00:00:00.000Z' },
    ];
    const existantes = indexerCodes(catalogue, stockees);
    const fichier = 'Code article;Matériau / Outil / Peinture;Prix achat;Prix vente\r\nART-XL-001;;4300;5000\r\nART-XL-009;Neuf;10;20\r\n';
    const examen = await examinerCsv(catalogue, new TextEncoder().encode(fichier), existantes);
    if (!examen.ok) throw new Error(examen.message);
    expect(examen.resume).toMatchObject({ lignesCodeExistant: 1, lignesCodeSeul: 1, lignesEnAnomalie: 0 });
    expect(examen.resume.anomalies.map((a) => a.texte)).toEqual(['ligne 2 — « Code article » : « ART-XL-001 » existe déjà']);

    const creer = await importerTexte(catalogue, fichier, { tout: true, choix: 'creer' }, existantes);
    expect(creer.fiches.map((f) => f.id)).toEqual([undefined, undefined]);
    expect(creer.fiches[0].designation).toBe('');

    const maj = await importerTexte(catalogue, fichier, { tout: false, choix: 'mettre_a_jour' }, existantes);
    expect(maj.fiches[0]).toEqual({
      id: 'r1', code_article: 'ART-XL-001', designation: 'Ancien nom', garantie_ref: 'Lafarge', prix_achat: 4300, prix_unitaire: 5000, marge_unitaire: 700, est_exemple: false,
    });
    expect(maj.fiches[1]).toMatchObject({ code_article: 'ART-XL-009', designation: 'Neuf' });
    expect(maj.fiches[1].id).toBeUndefined();
    expect(maj.message).toBe('2 ligne(s) importée(s) depuis le fichier CSV, dont 1 fiche(s) existante(s) mise(s) à jour. Encodage lu : UTF-8.');
    // "Without the lines in anomaly" while creating: a line whose code exists is one of them.
    expect((await importerTexte(catalogue, fichier, { tout: false, choix: 'creer' }, existantes)).fiches.map((f) => f.code_article)).toEqual(['ART-XL-009']);
  });

  it(`refuses a file over ${LIGNES_MAX_CSV} lines while reading it, and one over 50 MB before reading it`, async () => {
    const lignes = `Code article\r\n${'A\r\n'.repeat(LIGNES_MAX_CSV)}`;
    expect((await examinerCsv(catalogue, new TextEncoder().encode(lignes), new Map())).ok).toBe(true);
    expect(await examinerCsv(catalogue, new TextEncoder().encode(`${lignes}B\r\n`), new Map())).toEqual({ ok: false, message: MESSAGE_TROP_DE_LIGNES });
    const trop = new Uint8Array(OCTETS_MAX_CSV + 1);
    expect(await examinerCsv(catalogue, trop, new Map())).toEqual({ ok: false, message: messageTropVolumineux(trop.length) });
    expect(messageTropVolumineux(61.2 * 1024 * 1024)).toBe('Fichier CSV trop volumineux (61,2 Mo) : 50 Mo au plus. Découpez-le en plusieurs fichiers.');
  });

  it('hands the store lots of 250 records, reading the file only as each lot is asked for', async () => {
    const texte = `Code article;Prix achat\r\n${Array.from({ length: 600 }, (_, i) => `A-${i};${i}`).join('\r\n')}`;
    const octets = new TextEncoder().encode(texte);
    const examen = await examinerCsv(catalogue, octets, new Map());
    if (!examen.ok) throw new Error(examen.message);
    const acces = accesGroupeMemoire();
    const tailles: number[] = [];
    const lus: number[] = [];
    acces.enregistrerGroupe = async (_t, lots) => {
      for (const lot of lots) {
        tailles.push(lot.length);
        lus.push(acces.ecrites.length);
        acces.ecrites.push(...lot);
      }
      return { creees: acces.ecrites.length, modifiees: 0 };
    };
    await ecrireCsv(catalogue, octets, examen.resume, new Map(), { tout: true, choix: 'creer' }, acces);
    expect(tailles).toEqual([250, 250, 100]);
    expect(acces.ecrites[599]).toMatchObject({ code_article: 'A-599', prix_achat: 599 });
  });
});

describe('memory of an import', () => {
  it('holds one piece of the file and one lot at a time, whatever the file size: what stays in the heap does not grow with it', async () => {
    setFlagsFromString('--expose-gc');
    const gc = runInNewContext('gc') as () => void;
    const retenu = async (lignes: number) => {
      const texte = `Code article;Matériau / Outil / Peinture;Prix achat;Prix vente;Caractéristiques techniques\r\n${Array.from(
        { length: lignes },
        (_, i) => `ART-${i};Article n° ${i} « dépôt »;${1000 + i};${2000 + i};"Rayon ${i % 30} ; bac ${i % 7} ; ${'x'.repeat(40)}"`,
      ).join('\r\n')}`;
      const octets = new TextEncoder().encode(texte);
      const examen = await examinerCsv(catalogue, octets, new Map());
      if (!examen.ok) throw new Error(examen.message);
      gc();
      const depart = process.memoryUsage().heapUsed;
      let pic = 0;
      const acces = accesGroupeMemoire();
      acces.enregistrerGroupe = async (_t, lots) => {
        let n = 0;
        for (const lot of lots) {
          n += lot.length;
          if (n % 25_000 === 0) {
            gc();
            pic = Math.max(pic, process.memoryUsage().heapUsed - depart);
          }
        }
        return { creees: n, modifiees: 0 };
      };
      const r = await ecrireCsv(catalogue, octets, examen.resume, new Map(), { tout: true, choix: 'creer' }, acces);
      expect(r.importees).toBe(lignes);
      return { pic, octets: octets.length };
    };
    const petit = await retenu(25_000);
    const grand = await retenu(200_000);
    expect(grand.octets).toBeGreaterThan(23e6);
    // The whole file's lines or records kept would be tens of megabytes more for the larger file.
    expect(grand.pic).toBeLessThan(petit.pic + 8e6);
    expect(grand.pic).toBeLessThan(16e6);
  }, 60_000);
});
