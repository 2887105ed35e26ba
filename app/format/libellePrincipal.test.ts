import { expect, it } from 'vitest';
import { libellePrincipal } from './libellePrincipal';

it.each([
  [{ id: 'a1', designation: '  Ciment CPJ  ', code_article: 'ART-1' }, 'Ciment CPJ'],
  [{ id: 'v-1', numero_facture: 'FAC-FRL-101', nom_client: 'Client' }, 'v-1'],
  [{ id: 'x', numero_contrat: 'C-9', designation: 'D' }, 'C-9'],
  [{ id: 'x', designation: '   ', libelle: 'Lib' }, 'Lib'],
  [{ numero: 42 }, '42'],
  [{ nom: 'n', code_stock: ' ', reference_x: 'REF-7' }, 'REF-7'],
  [{ nom: 'n' }, ''],
  [{ id: '', designation: null, code_x: 'C' }, 'C'],
])('main label of %j is %j', (fiche, attendu) => {
  expect(libellePrincipal(fiche)).toBe(attendu);
});
