import { describe, expect, it } from 'vitest';
import { celluleCsv, construireCsv, nomFichierCsv } from './ecriture';
import { decouperLignes, DecoupeurLignes, parserLigneCsv, retirerProtectionFormule, ErreurCsv } from './lecture';
import { associerEntetes, lireEntete, lireLigne, MESSAGE_CSV_ILLISIBLE, MESSAGE_CSV_VIDE } from './import';
import { importerTexte } from './aides-test';
import { ErreurEncodage, morceauxTexte } from './encodage';
import { CHAMPS_VENTE, MODULE_VENTE } from '../regles/fixtures.test-utils';

describe('CSV cell writing', () => {
  it.each<[unknown, string]>([
    [null, ''],
    [undefined, ''],
    ['Ciment', 'Ciment'],
    [5000, '5000'],
    [12.5, '12.5'],
    [-4500, '-4500'],
    [0, '0'],
    ['29/11/2026', '29/11/2026'],
    ['Vis 4;40 mm', '"Vis 4;40 mm"'],
    ['Tôle 3" galva', '"Tôle 3"" galva"'],
    ['ligne 1\r\nligne 2', '"ligne 1\r\nligne 2"'],
    ['a\nb', '"a\nb"'],
    ['=SOMME(A1:A9)', "'=SOMME(A1:A9)"],
    ['+33 6 12', "'+33 6 12"],
    ['-5', "'-5"],
    ['@cmd', "'@cmd"],
    ['\tcache', "'\tcache"],
    ["'=déjà", "''=déjà"],
    ["l'atelier", "l'atelier"],
    ['=a;b', `"'=a;b"`],
    [true, 'true'],
  ])('%j → %j', (valeur, attendu) => expect(celluleCsv(valeur)).toBe(attendu));
});

describe('CSV file writing', () => {
  it('writes BOM, labels, one line per record in the given order, CR LF between lines and none at the end', () => {
    const csv = construireCsv(MODULE_VENTE, [
      { numero_facture: 'V1', quantite: 3, prix_unitaire: 5000, montant_total: 15000, statut: 'Crédit artisan', id: 'x' },
      { numero_facture: 'V2', nom_client: 'Chantier "Djiri"; villa', observations: 'a\nb' },
    ]);
    expect(csv.startsWith('\uFEFFN° facture / devis;Date vente;Client / Chantier;Quantité;Prix unitaire;Total TTC;')).toBe(true);
    expect(csv.split('\r\n')).toEqual([
      '\uFEFFN° facture / devis;Date vente;Client / Chantier;Quantité;Prix unitaire;Total TTC;Marge unitaire;État facture;Livraison & chantier',
      'V1;;;3;5000;15000;;Crédit artisan;',
      'V2;;"Chantier ""Djiri""; villa";;;;;;"a\nb"',
    ]);
    expect(csv.endsWith('\r\n')).toBe(false);
    expect(csv).not.toContain(';x');
  });

  it('names the file after the module and today with hyphens', () => {
    expect(nomFichierCsv('module3', '29/11/2026')).toBe('module3-29-11-2026.csv');
  });
});

describe('CSV line parsing', () => {
  it.each<[string, string, string[]]>([
    ['a;b;c', ';', ['a', 'b', 'c']],
    ['', ';', ['']],
    ['a;', ';', ['a', '']],
    [' a ; b ', ';', ['a', 'b']],
    ['"Vis 4;40 mm";2', ';', ['Vis 4;40 mm', '2']],
    ['"Tôle 3"" galva";x', ';', ['Tôle 3" galva', 'x']],
    ['ab"c;d"e;f', ';', ['ab"c', 'd"e', 'f']],
    ['Tuyau PVC 1/2";1500', ';', ['Tuyau PVC 1/2"', '1500']],
    ['Coude 3/4" x 1/2";"Raccord 1"" fileté";9', ';', ['Coude 3/4" x 1/2"', 'Raccord 1" fileté', '9']],
    ['  "Vis ; 6"" " ;x', ';', ['Vis ; 6"', 'x']],
    ['"1/2" tuyau;x', ';', ['1/2 tuyau', 'x']],
    ['a,b;c', ',', ['a', 'b;c']],
    ['"""";x', ';', ['"', 'x']],
    ['"non fermé;x', ';', ['non fermé;x']],
    ['"a\r\nb";c', ';', ['a\r\nb', 'c']],
  ])('%j with %j → %j', (ligne, sep, attendu) => expect(parserLigneCsv(ligne, sep)).toEqual(attendu));
});

describe('CSV line splitting', () => {
  it.each<[string, string[]]>([
    ['a\nb', ['a', 'b']],
    ['a\r\nb\r\n', ['a', 'b']],
    ['a\n  \n\nb', ['a', 'b']],
    ['h\n"x\r\ny";z\nw', ['h', '"x\r\ny";z', 'w']],
    ['h\n"dit ""ok""\nsuite"', ['h', '"dit ""ok""\nsuite"']],
    ['', []],
    ['h;p\nTuyau PVC 1/2";1500\nCoude 3/4";900', ['h;p', 'Tuyau PVC 1/2";1500', 'Coude 3/4";900']],
    ['h;p\nManchon 1" x 2";10\n"Té 1/2""\négal";20\nBouchon;5', ['h;p', 'Manchon 1" x 2";10', '"Té 1/2""\négal";20', 'Bouchon;5']],
  ])('%j → %j', (texte, attendu) => expect(decouperLignes(texte)).toEqual(attendu));

  it('refuses a quote left open at the end of the file', () => {
    expect(() => decouperLignes('h\n"x;y\nz')).toThrow(ErreurCsv);
  });

  it('gives the same lines whatever pieces the text arrives in, numbered as a spreadsheet numbers its rows', () => {
    const texte = 'h;p\r\n"Té 1/2""\r\négal";20\r\n\r\nVis "inox";5\r\n"a""";"b\n""c"""\r\nfin';
    const attendu = [
      { texte: 'h;p', numero: 1 },
      { texte: '"Té 1/2""\r\négal";20', numero: 2 },
      { texte: 'Vis "inox";5', numero: 4 },
      { texte: '"a""";"b\n""c"""', numero: 5 },
      { texte: 'fin', numero: 6 },
    ];
    for (let a = 0; a <= texte.length; a++) {
      for (let b = a; b <= texte.length; b += 3) {
        const d = new DecoupeurLignes();
        const lues = [...d.pousser(texte.slice(0, a)), ...d.pousser(texte.slice(a, b)), ...d.pousser(texte.slice(b)), ...d.finir()];
        expect(lues, `cut at ${a} and ${b}`).toEqual(attendu);
      }
    }
  });
});

describe('import cell reading: the forms\' own number reading, dates completed, anomalies named by line and column', () => {
  const entete = lireEntete(MODULE_VENTE, 'Prix unitaire;Quantité;Date vente;État facture;N° facture / devis')!;
  const existantes = new Map([['V-1', { id: 'x', numero_facture: 'V-1' }]]);
  it.each<[string, string, unknown, string[]]>([
    ['prix_unitaire', '4 300', 4300, []],
    ['prix_unitaire', '4\u00a0300', 4300, []],
    ['prix_unitaire', '5000,00', 5000, []],
    ['prix_unitaire', '4300,50', 4300.5, ["ligne 4 — « Prix unitaire » : « 4300,50 » n'est pas un montant entier, importé comme 4300,5"]],
    ['prix_unitaire', '-7', -7, []],
    ['prix_unitaire', '', 0, []],
    ['prix_unitaire', 'cinq mille', 0, ["ligne 4 — « Prix unitaire » : « cinq mille » n'est pas un montant, importé comme 0"]],
    ['prix_unitaire', '1,2,3', 0, ["ligne 4 — « Prix unitaire » : « 1,2,3 » n'est pas un montant, importé comme 0"]],
    ['prix_unitaire', 'Infinity', 0, ["ligne 4 — « Prix unitaire » : « Infinity » n'est pas un montant, importé comme 0"]],
    ['prix_unitaire', '1e308', 0, ["ligne 4 — « Prix unitaire » : « 1e308 » n'est pas un montant, importé comme 0"]],
    ['prix_unitaire', '1 000 000 000 000', 0, ['ligne 4 — « Prix unitaire » : « 1 000 000 000 000 » dépasse la limite de ±999\u00a0999\u00a0999\u00a0999, importé comme 0']],
    ['quantite', '2,5', 2.5, ["ligne 4 — « Quantité » : « 2,5 » n'est pas un nombre entier, importé comme 2,5"]],
    ['date_vente', '4/1/2027', '04/01/2027', []],
    ['date_vente', '20.11.2026', '20/11/2026', []],
    ['date_vente', '29/11/2026', '29/11/2026', []],
    ['date_vente', '', '', []],
    ['date_vente', '31/02/2027', '31/02/2027', ["ligne 4 — « Date vente » : « 31/02/2027 » n'est pas une date JJ/MM/AAAA, importé tel quel"]],
    ['date_vente', '2027-01-04', '2027-01-04', ["ligne 4 — « Date vente » : « 2027-01-04 » n'est pas une date JJ/MM/AAAA, importé tel quel"]],
    ['statut', 'Crédit artisan', 'Crédit artisan', []],
    ['statut', 'En promo', 'En promo', ["ligne 4 — « État facture » : « En promo » n'est pas une option de la liste, importé tel quel"]],
    ['numero_facture', 'V-1', 'V-1', ['ligne 4 — « N° facture / devis » : « V-1 » existe déjà']],
    ['numero_facture', 'V-2', 'V-2', []],
  ])('%s %j → %j', (cle, cellule, valeur, anomalies) => {
    const position = [...entete.colonnes].find(([, c]) => c.cle === cle)![0];
    const cellules = ['', '', '', '', ''];
    cellules[position] = cellule;
    const lue = lireLigne(MODULE_VENTE, entete, { texte: cellules.join(';'), numero: 4 }, existantes);
    expect(lue.valeurs[cle]).toEqual(valeur);
    expect(lue.anomalies.map((a) => a.texte)).toEqual(anomalies);
  });

  it.each([
    ["'=SOMME(A1)", '=SOMME(A1)'],
    ["''=x", "'=x"],
    ["'-5", '-5'],
    ["l'atelier", "l'atelier"],
    ["'abc", "'abc"],
  ])('removes the formula guard of %j → %j', (c, attendu) => expect(retirerProtectionFormule(c)).toBe(attendu));
});

describe('CSV import', () => {
  it('matches header cells by key or by label, ignoring case, and skips unknown columns', () => {
    const associes = associerEntetes(['NUMERO_FACTURE', 'inconnue', 'prix unitaire', 'État facture'], CHAMPS_VENTE);
    expect([...associes].map(([i, c]) => [i, c.cle])).toEqual([
      [0, 'numero_facture'],
      [2, 'prix_unitaire'],
      [3, 'statut'],
    ]);
  });

  it('reads numbers, recomputes computed values, fills automatic values and marks records as not examples', async () => {
    const r = await importerTexte(MODULE_VENTE, '\uFEFFnumero_facture;Quantité;Prix unitaire;Total TTC;Client / Chantier\r\n;3;5 000;999;Villa\r\nV2;2;4300,50;;\r\n');
    expect(r.fiches).toEqual([
        { est_exemple: false, numero_facture: 'VEN-2026-0001', quantite: 3, prix_unitaire: 5000, montant_total: 15000, marge_unitaire: 0, nom_client: 'Villa' },
        { est_exemple: false, numero_facture: 'V2', quantite: 2, prix_unitaire: 4300.5, montant_total: 8601, marge_unitaire: 0, nom_client: '' },
      ],
    );
  });

  it('keeps inch marks in unquoted cells: every line is one record and its amount is read', async () => {
    const r = await importerTexte(
      MODULE_VENTE,
      'Client / Chantier;Prix unitaire\r\nTuyau PVC 1/2";1500\r\nCoude 3/4" x 1/2";900\r\n"Raccord 1"" laiton";2 000\r\nVanne 1";4300\r\n',
    );
    expect(r.fiches.map((f) => [f.nom_client, f.prix_unitaire])).toEqual([
      ['Tuyau PVC 1/2"', 1500],
      ['Coude 3/4" x 1/2"', 900],
      ['Raccord 1" laiton', 2000],
      ['Vanne 1"', 4300],
    ]);
  });

  it('reads a comma file when the header holds no semicolon, and leaves fields of short lines absent', async () => {
    const r = await importerTexte(MODULE_VENTE, 'Client / Chantier,Prix unitaire,Quantité\nDupont,"1,5"\n');
    expect(r.fiches[0]).toMatchObject({ nom_client: 'Dupont', prix_unitaire: 1.5, montant_total: 0 });
    expect('quantite' in r.fiches[0]).toBe(false);
  });

  it.each([
    ['', MESSAGE_CSV_VIDE],
    ['\uFEFF', MESSAGE_CSV_VIDE],
    ['Client / Chantier;Quantité\r\n', MESSAGE_CSV_VIDE],
    ['\n\n  \nClient / Chantier\n   \n', MESSAGE_CSV_VIDE],
    ['colonne;inconnue\nx;y\n', MESSAGE_CSV_ILLISIBLE],
    ['Client / Chantier\n"ouvert\nDupont\n', MESSAGE_CSV_ILLISIBLE],
  ])('refuses %j with a message', async (contenu, message) => {
    expect(await importerTexte(MODULE_VENTE, contenu)).toEqual({ fiches: [], message });
  });

  it('re-reads its own export: quotes, semicolons, line breaks and formula-like texts survive', async () => {
    const fiches = [
      { nom_client: 'Vis 4;40 mm "inox"', observations: 'ligne 1\r\nligne 2\nligne 3', quantite: 2, prix_unitaire: 12.5, statut: 'Payée & Livrée' },
      { nom_client: '=HYPERLINK("x")', observations: '-remise', quantite: -1, prix_unitaire: 0, statut: 'Crédit artisan' },
      { nom_client: "''=deux", observations: '', quantite: 0, prix_unitaire: 0, numero_facture: 'N-1' },
    ];
    const r = await importerTexte(MODULE_VENTE, construireCsv(MODULE_VENTE, fiches));
    expect(r.fiches).toHaveLength(3);
    r.fiches.forEach((lu, i) => {
      for (const cle of ['nom_client', 'observations', 'quantite', 'prix_unitaire'] as const)
        expect(lu[cle]).toEqual(fiches[i][cle]);
    });
    expect(r.fiches[0].montant_total).toBe(25);
  });
});

describe('file text', () => {
  const texte = (octets: number[], encodage: 'UTF-8' | 'Windows-1252', taille?: number) =>
    [...morceauxTexte(new Uint8Array(octets), encodage, taille)].join('');

  it('decodes Windows-1252 whatever the engine does with its bytes 0x80–0x9F', () => {
    expect(texte([0x80, 0x8a, 0x8c, 0x92, 0x9c, 0x9f, 0xe9, 0xe0, 0xe7, 0x3b], 'Windows-1252')).toBe('€ŠŒ’œŸéàç;');
  });

  it('decodes UTF-8 read one byte at a time, drops its byte order mark, and throws at the first invalid byte', () => {
    const octets = [...new TextEncoder().encode('\uFEFFDépôt œ €')];
    expect(texte(octets, 'UTF-8', 1)).toBe('Dépôt œ €');
    expect(() => texte([0x44, 0xe9, 0x70], 'UTF-8')).toThrow(ErreurEncodage);
    expect(() => texte([0x44, 0xc3], 'UTF-8', 1)).toThrow(ErreurEncodage);
  });
});
