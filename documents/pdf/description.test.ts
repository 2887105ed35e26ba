import { describe, expect, it } from 'vitest';
import { PNG_1X1, WEBP_1X1 } from '../fixtures/images.test-utils';
import { lirePdf } from '../fixtures/pdf.test-utils';
import { MODULES } from '../../app/definitions';
import { requeteFiche, requeteListe } from '../composition';
import { chargerMoteur, rendreAvec } from '../fixtures/moteur.test-utils';
import { dispositionParDefaut } from '../preferences/disposition';
import type { RequeteDocument } from '../requete';
import { choisirPolice } from './polices';
import { construireDescription, type Noeud } from './description';
import { tableauDocument } from './tableau';

function requete(maj: Partial<RequeteDocument> = {}): RequeteDocument {
  return {
    titre: 'État — Stocks',
    dateDocument: '14/12/2026',
    structure: { nomOrganisme: 'Quincaillerie du Port', niveaux: ['Agence Nord', ''], mentionsDroite: 'Congo\nDevise : FCFA' },
    entetes: ['Code', 'Désignation', 'Stock'],
    lignes: [
      ['STO-1', 'Ciment', '10'],
      ['STO-2', 'Tôle', '4'],
    ],
    signable: true,
    orientation: 'landscape',
    ...maj,
  };
}

type Table = { table: { body: Noeud[][]; widths: string[]; dontBreakRows: boolean; headerRows: number }; layout: Record<string, (...a: unknown[]) => unknown>; fontSize: number };

/** A cell's horizontal alignment as the engine applies it: left unless the cell says otherwise. */
const aligne = (c: Noeud) => c.alignment ?? 'left';

function tables(d: { content: Noeud[] }): Table[] {
  return d.content.filter((n) => 'table' in n) as unknown as Table[];
}

function textes(n: unknown): string[] {
  if (typeof n === 'string') return [n];
  if (Array.isArray(n)) return n.flatMap(textes);
  if (n && typeof n === 'object') return Object.values(n).flatMap(textes);
  return [];
}

describe('document description', () => {
  it('lays out page, band, header, title, table, signature and footer', () => {
    const d = construireDescription(requete({ reference: 'STO-1' }), { police: 'Roboto' });
    expect(d.pageSize).toBe('A4');
    expect(d.pageOrientation).toBe('landscape');
    expect(d.pageMargins).toEqual([28, 28, 28, 42]);
    expect(d.defaultStyle).toEqual({ font: 'Roboto', fontSize: 8.5, color: '#111318' });
    const bande = d.content[0].canvas as Noeud[];
    expect(bande.map((r) => r.w)).toEqual([582, 786 - 582]);
    const entete = textes(d.content[1]);
    expect(entete).toContain('Quincaillerie du Port\nAgence Nord');
    expect(entete.slice(entete.indexOf('Congo'), entete.indexOf('Congo') + 4)).toEqual(['Congo', 'Devise : FCFA', 'Réf. : STO-1', 'Date : 14/12/2026']);
    expect(d.content[3].text).toBe('ÉTAT — STOCKS');
    const footer = (d.footer as (p: number, t: number) => Noeud)(2, 3);
    expect(textes(footer)).toContain('A4 Paysage · Page 2 sur 3');
    const signature = textes(d.content[d.content.length - 1]);
    expect(signature).toEqual(expect.arrayContaining(['Fait à ________, le 14/12/2026', 'Le Responsable', 'Signature et cachet']));
    const portrait = construireDescription(requete({ orientation: 'portrait' }));
    expect((portrait.content[0].canvas as Noeud[]).map((r) => r.w)).toEqual([399, 140]);
    expect(textes((portrait.footer as (p: number, t: number) => Noeud)(1, 1))).toContain('A4 Portrait · Page 1 sur 1');
  });

  it('applies header and cell layouts, zebra rows, totals and rules', () => {
    const [t] = tables(
      construireDescription(
        requete({
          alignements: ['center', 'left', 'right'],
          alignementsEntetes: [{ h: 'right', v: 'bottom' }, {}, {}],
          alignementsCellules: [[{}, { h: 'center', v: 'top', pad: 'confort' }, {}], []],
          ligneTotaux: ['TOTAL (2)', '', '14'],
          densiteTableau: 'compact',
        }),
      ),
    );
    const [entetes, l1, l2, tot] = t.table.body;
    expect(entetes.map((c) => [aligne(c), c.bold, c.color, c.fillColor])).toEqual([
      ['right', true, '#FFFFFF', '#1D3F91'],
      ['left', true, '#FFFFFF', '#1D3F91'],
      ['right', true, '#FFFFFF', '#1D3F91'],
    ]);
    expect(entetes[0].margin).toEqual([0, 5, 0, 0]);
    expect(l1.map(aligne)).toEqual(['center', 'center', 'right']);
    expect(l1[1].margin).toEqual([0, 0, 0, 8]);
    expect([...l1, ...l2].some((c) => 'fillColor' in c)).toBe(false);
    // Every other body row on a light ground, from the table's layout.
    expect([0, 1, 2].map((i) => t.layout.fillColor(i))).toEqual([null, null, '#F8FAFC']);
    expect(tot.map((c) => [c.text, c.bold, c.fillColor, aligne(c), c.margin])).toEqual([
      ['TOTAL (2)', true, '#E4E7EC', 'center', undefined],
      ['', true, '#E4E7EC', 'left', undefined],
      ['14', true, '#E4E7EC', 'right', undefined],
    ]);
    expect(t.table.headerRows).toBe(1);
    expect(t.table.dontBreakRows).toBe(true);
    const noeud = { table: { body: t.table.body } };
    expect([0, 1, 2, 4].map((i) => t.layout.hLineWidth(i, noeud))).toEqual([0.9, 0.9, 0.65, 0.9]);
    expect([0, 1, 3].map((i) => t.layout.vLineWidth(i, noeud))).toEqual([0.9, 0.65, 0.9]);
    expect([0, 1, 4].map((i) => t.layout.hLineColor(i, noeud))).toEqual(['#64748B', '#94A3B8', '#64748B']);
    expect([t.layout.paddingLeft(), t.layout.paddingTop()]).toEqual([3.5, 3]);
  });

  it('lets a row taller than a page break, keeping the others whole', () => {
    const longues = requete({
      entetes: ['Rubrique', 'Information'],
      largeursColonnes: ['19%', '31%'],
      lignes: [
        ['Quantité', '12'],
        ['Observations', 'mot '.repeat(1000)],
        ['Statut', 'Payée'],
      ],
    });
    const ts = tables(construireDescription(longues));
    expect(ts.map((t) => [t.table.dontBreakRows, t.table.body.length])).toEqual([
      [true, 2],
      [false, 2],
      [true, 2],
    ]);
    expect(ts.flatMap((t) => t.table.body.slice(1).map((l) => l[0].text))).toEqual(['Quantité', 'Observations', 'Statut']);
    // The light ground follows the list's rows across segments: only "Observations", its second row.
    expect(ts.map((t) => t.layout.fillColor(1))).toEqual([null, '#F8FAFC', null]);
  });

  it('places the images that pass the check and their flags allow', () => {
    const structure = {
      afficherLogo: true,
      logoDataUrl: WEBP_1X1,
      apposerSignature: true,
      signatureDataUrl: 'javascript:alert(1)',
      apposerCachet: false,
      cachetDataUrl: PNG_1X1,
      villeSignature: 'Pointe-Noire',
      signataireTitre: 'M.',
      signataireNom: 'Mabiala',
    };
    const d = construireDescription(requete({ structure }));
    expect(Object.keys(d.images ?? {})).toEqual(['logo']);
    expect(textes(d.content[d.content.length - 1])).toEqual(
      expect.arrayContaining(['Fait à Pointe-Noire, le 14/12/2026', 'Signature et cachet', 'M. Mabiala']),
    );
    const avec = construireDescription(requete({ structure: { ...structure, signatureDataUrl: PNG_1X1, apposerCachet: true } }));
    expect(Object.keys(avec.images ?? {}).sort()).toEqual(['cachet', 'logo', 'signature']);
    expect(textes(avec.content[avec.content.length - 1])).toContain('Signature importée');
    const sansLogo = construireDescription(requete({ structure: { afficherLogo: true } }));
    expect((sansLogo.content[1].columns as Noeud[])[1]).toEqual({ width: 108, text: '' });
  });

  it('reads a profile of the wrong types as empty', () => {
    const d = construireDescription(requete({ structure: { nomOrganisme: 12, niveaux: 'x', mentionsDroite: null, signataireFonction: ['a'] } as never }));
    expect(textes(d.content[1])).toContain('12');
    expect(textes(d.content[d.content.length - 1])).toContain('Le Responsable');
  });

  it('has one column for an empty header list and no signature when not signable', () => {
    const d = construireDescription(requete({ entetes: [], lignes: [], signable: false }));
    const [t] = tables(d);
    expect(t.table.widths).toEqual(['*']);
    expect(t.fontSize).toBe(8.5);
    expect(d.content[d.content.length - 1]).toBe(t);
    expect(tableauDocument(requete({ lignes: [] }))).toHaveLength(1);
  });
});

describe('font choice', () => {
  it.each([
    [['Roboto-Regular.ttf', 'Roboto-Medium.ttf', 'Roboto-Italic.ttf', 'Roboto-MediumItalic.ttf'], 'Roboto', 'Roboto-Medium.ttf', 'Roboto-MediumItalic.ttf'],
    [['Roboto-Regular.ttf'], 'Roboto', 'Roboto-Regular.ttf', 'Roboto-Regular.ttf'],
    [['Roboto-Regular.ttf', 'Inter-Regular.ttf', 'Inter-Bold.ttf'], 'Inter', 'Inter-Bold.ttf', 'Inter-Regular.ttf'],
  ])('from %j', (fichiers, famille, gras, grasItalique) => {
    const choix = choisirPolice(fichiers);
    expect([choix.famille, choix.fichiers.bold, choix.fichiers.bolditalics]).toEqual([famille, gras, grasItalique]);
  });
});

describe('the engine reading the description', () => {
  it('writes the same file whether left-aligned cells say so or not', async () => {
    const d = () => ({ ...construireDescription(requete({ alignements: ['left', 'center', 'right'], ligneTotaux: ['TOTAL (2)', '', '14'] })), info: { creationDate: new Date(0) } });
    const explicite = d();
    for (const t of tables(explicite)) for (const ligne of t.table.body) for (const c of ligne) c.alignment = aligne(c);
    const moteur = chargerMoteur();
    expect((await rendreAvec(moteur, d())).equals(await rendreAvec(moteur, explicite))).toBe(true);
  }, 60_000);

  it('repeats the column names on every page of a long selection cut by rows taller than half a page', async () => {
    const ventes = MODULES.find((m) => m.id === 'module2')!;
    const longues = new Set([40, 300, 520]);
    const fiches = Array.from({ length: 900 }, (_, i) => ({
      id: `v-${i}`,
      numero_facture: `VEN-${String(i + 1).padStart(5, '0')}`,
      date_vente: '01/12/2026',
      nom_client: longues.has(i) ? Array.from({ length: 300 }, (_, k) => `client${k}`).join(' ') : `Client ${i + 1}`,
      quantite: 2,
      montant_total: 2000,
    }));
    const r = requeteListe(ventes, fiches, dispositionParDefaut(), 'landscape', { structure: {}, devise: 'FCFA', date: '14/12/2026' }, true);
    const description = construireDescription(r);
    expect(tables(description)).toHaveLength(7);
    const pdf = lirePdf(await rendreAvec(chargerMoteur(), { ...description, info: { creationDate: new Date(0) } }));
    expect(pdf.pages).toBeGreaterThanOrEqual(44);
    // Every page of the table (the last may hold only the signature).
    const pagesTableau = pdf.textesPages.filter((t) => /VEN-\d{5}|client\d/.test(t));
    expect(pagesTableau.length).toBeGreaterThanOrEqual(pdf.pages - 1);
    pagesTableau.forEach((t, i) => expect(t, `page ${i + 1}`).toMatch(/N° facture \/ devis\s+Date vente\s+Profil client\s+Client \/ Chantier/));
    // Each of the seven tables shows its header where it starts, mid-page included.
    expect(pdf.texte.match(/N° facture \/ devis/g)!.length).toBeGreaterThanOrEqual(pagesTableau.length + 3);
    for (const i of [1, 350, 900]) expect(pdf.texte).toContain(`VEN-${String(i).padStart(5, '0')}`);
  }, 120_000);

  it('prints a quote as a quote, and a customer copy without the caption under its signature', async () => {
    const ventes = MODULES.find((m) => m.id === 'module2')!;
    const structure = { nomOrganisme: 'Quincaillerie du Port de Brazzaville', apposerSignature: true, signatureDataUrl: PNG_1X1 };
    const vente = { id: 'v1', numero_facture: 'VEN-7', date_vente: '15/12/2026', nom_client: 'Chantier Djiri', quantite: 2, prix_unitaire: 5000, montant_total: 10000, montant_verse: 0, reste_a_payer: 10000, mode_paiement: 'Espèces' };
    const lire = async (statut: string) =>
      lirePdf(await rendreAvec(chargerMoteur(), construireDescription(requeteFiche(ventes, { ...vente, statut }, 'portrait', { structure, devise: 'FCFA', date: '14/12/2026' })))).texte;
    const devis = await lire('Devis en attente');
    expect(devis).toMatch(/^\s*DEVIS\s*$/m);
    expect(devis).toContain("Valable jusqu'au 14/01/2027");
    for (const absent of ['FACTURE', 'Encaissé', 'Reste à payer', 'Espèces', 'Signature importée']) expect(devis).not.toContain(absent);
    const facture = await lire('Payée & Livrée');
    expect(facture).toContain('VENTE / FACTURE');
    for (const present of ['Encaissé', 'Reste à payer', 'Espèces']) expect(facture).toContain(present);
    expect(facture).not.toContain('Valable');
    expect(facture).not.toContain('Signature importée');
    // A list is the shop's own report.
    const liste = lirePdf(await rendreAvec(chargerMoteur(), construireDescription(requete({ structure })))).texte;
    expect(liste).toContain('Signature importée');
  }, 60_000);

  it.each(['portrait', 'landscape'] as const)('keeps a registration line of the header on one line in %s', async (orientation) => {
    const lignes = ['RCCM : CG-BZV-01-2026-B12-00042', 'RCCM : CG/BZV/01-2026-B-12345 · NIU : M2026000012345X'];
    const d = construireDescription(
      requete({ orientation, reference: 'VEN-00042', structure: { nomOrganisme: 'Quincaillerie du Port de Brazzaville', mentionsDroite: ['République du Congo', ...lignes].join('\n') } }),
    );
    const texte = lirePdf(await rendreAvec(chargerMoteur(), d)).texte;
    for (const l of lignes) expect(texte).toContain(l);
    expect(texte).toContain('Quincaillerie du Port');
    expect(texte).toContain('Réf. : VEN-00042');
  }, 60_000);
});
