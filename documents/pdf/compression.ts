/**
 * Compression of a finished PDF's streams with the platform's deflate. The engine writes its
 * streams uncompressed (its own deflate, in script, took a large share of a long list's time);
 * here every stream without a filter is compressed natively, its dictionary given the new length
 * and the FlateDecode filter, and the cross-reference table rewritten with the new offsets.
 * Streams that carry a filter (images) are copied as they are. A file whose layout is not the
 * engine's (objects back to back, one cross-reference section) is returned unchanged: it is valid,
 * only larger.
 */

export type Deflate = (octets: Uint8Array) => Promise<Uint8Array>;

/** zlib-wrapped deflate, as FlateDecode reads it. */
export const deflatePlateforme: Deflate = async (octets) =>
  new Uint8Array(await new Response(new Blob([octets as BlobPart]).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer());

const encodeur = new TextEncoder();
/** One character per byte (the structure of a PDF is ASCII; other bytes are only copied). */
function latin1(octets: Uint8Array): string {
  let s = '';
  for (let i = 0; i < octets.length; i += 8192) s += String.fromCharCode(...octets.subarray(i, i + 8192));
  return s;
}

function chercher(octets: Uint8Array, motif: Uint8Array, debut: number, fin: number): number {
  const premier = motif[0];
  for (let i = debut; i <= fin - motif.length; i++) {
    if (octets[i] !== premier) continue;
    let j = 1;
    while (j < motif.length && octets[i + j] === motif[j]) j++;
    if (j === motif.length) return i;
  }
  return -1;
}

const DEBUT_FLUX = encodeur.encode('\nstream\n');
const FIN_FLUX = encodeur.encode('\nendstream\nendobj\n');
const LONGUEUR = /\/Length \d+(?=\s|\/|>)/;

interface Objet {
  numero: number;
  debut: number;
  fin: number;
}

/** The objects of the single cross-reference section, in file order, and the trailer; null when unreadable. */
function lireStructure(pdf: Uint8Array): { objets: Objet[]; libre: string; remorque: string; xref: number } | null {
  const queue = latin1(pdf.subarray(Math.max(0, pdf.length - 64)));
  const m = /startxref\n(\d+)\n%%EOF\n?$/.exec(queue);
  if (!m) return null;
  const xref = Number(m[1]);
  const fin = latin1(pdf.subarray(xref, pdf.length));
  const entete = /^xref\n0 (\d+)\n/.exec(fin);
  if (!entete) return null;
  const nombre = Number(entete[1]);
  const entrees = fin.slice(entete[0].length, entete[0].length + 20 * nombre);
  const remorque = fin.slice(entete[0].length + 20 * nombre, fin.lastIndexOf('startxref'));
  if (!remorque.startsWith('trailer\n')) return null;
  const objets: Objet[] = [];
  for (let n = 1; n < nombre; n++) {
    const e = /^(\d{10}) (\d{5}) ([nf]) ?\n?$/.exec(entrees.slice(20 * n, 20 * n + 20));
    if (!e || e[3] !== 'n') return null;
    objets.push({ numero: n, debut: Number(e[1]), fin: 0 });
  }
  objets.sort((a, b) => a.debut - b.debut);
  objets.forEach((o, i) => (o.fin = i + 1 < objets.length ? objets[i + 1].debut : xref));
  if (objets.length === 0 || objets[0].debut > xref) return null;
  return { objets, libre: entrees.slice(0, 20), remorque, xref };
}

/** The PDF with its unfiltered streams compressed, as parts of the file in order. */
export async function compresserFlux(pdf: Uint8Array, deflate: Deflate = deflatePlateforme): Promise<Uint8Array[]> {
  const structure = lireStructure(pdf);
  if (!structure) return [pdf];
  const { objets, libre, remorque } = structure;
  const parties = await Promise.all(
    objets.map(async (o): Promise<Uint8Array[] | null> => {
      const objet = pdf.subarray(o.debut, o.fin);
      if (!latin1(objet.subarray(0, 24)).startsWith(`${o.numero} 0 obj\n`)) return null;
      const flux = chercher(objet, DEBUT_FLUX, 0, objet.length);
      if (flux < 0) return [objet];
      const finDonnees = objet.length - FIN_FLUX.length;
      if (chercher(objet, FIN_FLUX, finDonnees, objet.length) !== finDonnees) return null;
      const dictionnaire = latin1(objet.subarray(0, flux));
      if (dictionnaire.includes('/Filter') || !LONGUEUR.test(dictionnaire)) return [objet];
      const donnees = await deflate(objet.subarray(flux + DEBUT_FLUX.length, finDonnees));
      const nouveau = dictionnaire.replace(LONGUEUR, `/Length ${donnees.length}\n/Filter /FlateDecode`);
      return [encodeur.encode(nouveau), DEBUT_FLUX, donnees, FIN_FLUX];
    }),
  );
  if (parties.some((p) => p === null)) return [pdf];

  const sortie: Uint8Array[] = [pdf.subarray(0, objets[0].debut)];
  let position = objets[0].debut;
  const decalages = new Map<number, number>();
  objets.forEach((o, i) => {
    decalages.set(o.numero, position);
    for (const p of parties[i]!) {
      sortie.push(p);
      position += p.length;
    }
  });
  const lignes = [`xref\n0 ${objets.length + 1}\n`, libre];
  for (let n = 1; n <= objets.length; n++) lignes.push(`${String(decalages.get(n)).padStart(10, '0')} 00000 n \n`);
  sortie.push(encodeur.encode(`${lignes.join('')}${remorque}startxref\n${position}\n%%EOF\n`));
  return sortie;
}
