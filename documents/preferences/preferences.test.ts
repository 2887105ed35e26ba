import { describe, expect, it } from 'vitest';
import { MODULES } from '../../app/definitions';
import {
  alignementParDefaut,
  avecCellule,
  avecColonne,
  avecDensite,
  CLE_DISPOSITION,
  dispositionParDefaut,
  enregistrerDisposition,
  lireDisposition,
  LIGNE_ENTETE,
  nombrePersonnalisations,
  normaliserDisposition,
  reinitialiserDisposition,
  resoudreCellule,
} from './disposition';
import { CLE_ORIENTATIONS, definirOrientation, lireOrientations, orientationDe, reinitialiserOrientations } from './orientations';

function stockage(initial: Record<string, string> = {}) {
  const m = new Map(Object.entries(initial));
  return {
    m,
    getItem: (k: string) => m.get(k) ?? null,
    setItem: (k: string, v: string) => void m.set(k, v),
    removeItem: (k: string) => void m.delete(k),
  };
}

describe('table layout record', () => {
  it.each([
    ['nothing stored', undefined, dispositionParDefaut()],
    ['unparseable text', '{oops', dispositionParDefaut()],
    ['not an object', '[1,2]', dispositionParDefaut()],
    ['a number', '42', dispositionParDefaut()],
    [
      'unknown density and values dropped, empty layouts removed',
      JSON.stringify({ module3: { densiteGlobale: 'large', colonnes: { designation: { h: 'middle', v: 'top' }, rayon: { h: 'up' } }, cellules: 'x' } }),
      { densiteGlobale: 'normal', colonnes: { designation: { v: 'top' } }, cellules: {} },
    ],
    [
      'valid values kept',
      JSON.stringify({ module3: { densiteGlobale: 'confort', colonnes: {}, cellules: { 'a::b': { h: 'right', pad: 'compact', x: 1 } } } }),
      { densiteGlobale: 'confort', colonnes: {}, cellules: { 'a::b': { h: 'right', pad: 'compact' } } },
    ],
  ])('reads %s', (_nom, texte, attendu) => {
    const s = stockage(texte === undefined ? {} : { [CLE_DISPOSITION]: texte });
    expect(lireDisposition('module3', s)).toEqual(attendu);
  });

  it('keeps other tables when one is saved, and a failing storage is ignored', () => {
    const s = stockage({ [CLE_DISPOSITION]: JSON.stringify({ module1: { densiteGlobale: 'compact', colonnes: {}, cellules: {} } }) });
    enregistrerDisposition('module3', avecDensite(dispositionParDefaut(), 'confort'), s);
    expect(lireDisposition('module1', s).densiteGlobale).toBe('compact');
    expect(lireDisposition('module3', s).densiteGlobale).toBe('confort');
    const casse = { getItem: () => { throw new Error('x'); }, setItem: () => { throw new Error('plein'); } };
    expect(() => enregistrerDisposition('module3', dispositionParDefaut(), casse)).not.toThrow();
    expect(lireDisposition('module3', casse)).toEqual(dispositionParDefaut());
  });

  it('resolves cell, then column, then defaults; counts customisations; resets', () => {
    const s = stockage();
    // Nothing stored: every stock quantity cell right, middle, normal.
    expect(resoudreCellule(lireDisposition('module3', s), 'r1', 'quantite_stock', 'entier')).toEqual({ h: 'right', v: 'middle', pad: 'normal' });
    let d = avecColonne(dispositionParDefaut(), 'designation', { h: 'right' });
    expect(resoudreCellule(d, LIGNE_ENTETE, 'designation', 'texte').h).toBe('right');
    expect(resoudreCellule(d, 'r1', 'designation', 'texte').h).toBe('right');
    d = avecCellule(d, 'r1', 'designation', { h: 'left' });
    expect(resoudreCellule(d, 'r1', 'designation', 'texte').h).toBe('left');
    expect(resoudreCellule(d, 'r2', 'designation', 'texte').h).toBe('right');
    expect(nombrePersonnalisations(d)).toBe(2);
    d = avecDensite(d, 'confort');
    expect(nombrePersonnalisations(d)).toBe(3);
    expect(resoudreCellule(d, 'r2', 'rayon', 'select').pad).toBe('confort');
    d = avecCellule(d, 'r1', 'designation', { pad: 'compact' });
    expect(d.cellules['r1::designation']).toEqual({ h: 'left', pad: 'compact' });
    enregistrerDisposition('module3', d, s);
    expect(nombrePersonnalisations(lireDisposition('module3', s))).toBe(3);
    expect(nombrePersonnalisations(reinitialiserDisposition('module3', s))).toBe(0);
    expect(lireDisposition('module3', s)).toEqual(dispositionParDefaut());
    expect(normaliserDisposition(avecCellule(dispositionParDefaut(), 'a', 'b', { h: 'nope' as never }))).toEqual(dispositionParDefaut());
  });

  it('gives the default alignment of every list column of the five modules', () => {
    const attendu: Record<string, string> = {
      'module1:code_article': 'center', 'module1:designation': 'left', 'module1:categorie': 'left', 'module1:prix_achat': 'right',
      'module1:prix_unitaire': 'right', 'module1:marge_unitaire': 'left',
      'module2:numero_facture': 'center', 'module2:date_vente': 'center', 'module2:type_client': 'left', 'module2:nom_client': 'left',
      'module2:code_article': 'center', 'module2:quantite': 'right',
      'module3:code_stock': 'center', 'module3:designation': 'left', 'module3:rayon': 'left', 'module3:quantite_stock': 'right',
      'module3:seuil_alerte': 'right', 'module3:prix_unitaire': 'right',
      'module4:numero_achat': 'center', 'module4:date_achat': 'center', 'module4:fournisseur': 'left', 'module4:code_stock': 'center',
      'module4:quantite': 'right', 'module4:montant_total': 'right',
      'module5:numero_piece': 'center', 'module5:date_operation': 'center', 'module5:type_operation': 'left',
      'module5:libelle_operation': 'left', 'module5:mode_paiement': 'left', 'module5:montant_mouvement': 'right',
    };
    const obtenu: Record<string, string> = {};
    for (const m of MODULES) for (const cle of m.colonnes) obtenu[`${m.id}:${cle}`] = alignementParDefaut(cle, m.champs.find((c) => c.cle === cle)?.type);
    expect(obtenu).toEqual(attendu);
  });

  it.each([
    ['id', 'texte', 'center'],
    ['id_client', 'texte', 'center'],
    ['idee', 'texte', 'left'],
    ['taux_remise', 'calcule', 'right'],
    ['taux_remise', 'texte', 'left'],
    ['frais_port', 'texte', 'right'],
    ['Etat_Stock', 'select', 'center'],
    ['poids', 'decimal', 'right'],
  ])('default alignment of %s (%s) is %s', (cle, type, h) => {
    expect(alignementParDefaut(cle, type)).toBe(h);
  });
});

describe('orientation record', () => {
  it.each([
    ['nothing stored', undefined, { fiche: 'portrait', liste: 'landscape', vierge: 'landscape', derniere: 'portrait' }],
    ['unparseable', 'x{', { fiche: 'portrait', liste: 'landscape', vierge: 'landscape', derniere: 'portrait' }],
    ['an unknown liste value', JSON.stringify({ liste: 'horizontal', fiche: 'landscape' }), { fiche: 'landscape', liste: 'landscape', vierge: 'landscape', derniere: 'portrait' }],
    ['a list', '["portrait"]', { fiche: 'portrait', liste: 'landscape', vierge: 'landscape', derniere: 'portrait' }],
  ])('reads %s', (_n, texte, attendu) => {
    expect(lireOrientations(stockage(texte === undefined ? {} : { [CLE_ORIENTATIONS]: texte }))).toEqual(attendu);
  });

  it('stores a choice with the last one and resets to the recommendations', () => {
    const s = stockage({ [CLE_ORIENTATIONS]: JSON.stringify({ liste: 'portrait', vierge: 'portrait' }) });
    expect(definirOrientation('fiche', 'landscape', s)).toEqual({ fiche: 'landscape', liste: 'portrait', vierge: 'portrait', derniere: 'landscape' });
    expect(orientationDe('fiche', s)).toBe('landscape');
    expect(reinitialiserOrientations(s).liste).toBe('landscape');
    expect(s.m.has(CLE_ORIENTATIONS)).toBe(false);
    expect(lireOrientations(null).vierge).toBe('landscape');
  });
});
