import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, describe, expect, it } from 'vitest';
import { correctionErreurs, encoderQrSvg, type MatriceQr, matriceQr, svgQr, versionPour } from './qr';

const dossier = mkdtempSync(join(tmpdir(), 'qr-'));
afterAll(() => rmSync(dossier, { recursive: true, force: true }));
let compteur = 0;

/** Draws the matrix as a grey-level picture file (4 px per module, quiet zone). */
function dessiner(m: MatriceQr): string {
  const echelle = 4;
  const marge = 4;
  const cote = (m.cote + 2 * marge) * echelle;
  const pixels = Buffer.alloc(cote * cote, 255);
  m.modules.forEach((ligne, r) =>
    ligne.forEach((sombre, c) => {
      if (!sombre) return;
      for (let y = 0; y < echelle; y += 1) {
        const debut = ((r + marge) * echelle + y) * cote + (c + marge) * echelle;
        pixels.fill(0, debut, debut + echelle);
      }
    }),
  );
  compteur += 1;
  const fichier = join(dossier, `qr-${compteur}.pgm`);
  writeFileSync(fichier, Buffer.concat([Buffer.from(`P5 ${cote} ${cote} 255\n`), pixels]));
  return fichier;
}

/** What zbarimg reads in the symbol of a text, bytes as they are. */
function lire(texte: string): string {
  return execFileSync('zbarimg', ['--raw', '-q', '-Sbinary', dessiner(matriceQr(texte))]).toString('utf8');
}

/** Many single-line ASCII texts read in one zbarimg run (one line per picture, in order). */
function lirePlusieurs(textes: readonly string[]): string[] {
  const fichiers = textes.map((t) => dessiner(matriceQr(t)));
  const sortie = execFileSync('zbarimg', ['--raw', '-q', ...fichiers]).toString('utf8');
  return sortie.split('\n').slice(0, textes.length);
}

const octets = (n: number) => 'abcdefghijklmnopqrstuvwxyz0123456789'.repeat(10).slice(0, n);

describe('version by byte length', () => {
  it.each([
    [0, 1], [17, 1], [18, 2], [32, 2], [33, 3], [53, 3], [54, 4], [78, 4], [79, 5], [106, 5],
    [107, 6], [134, 6], [135, 7], [154, 7], [155, 8], [192, 8], [250, 8],
  ])('%i bytes → version %i', (n, version) => {
    const m = matriceQr(octets(n));
    expect(m.version).toBe(version);
    expect(m.cote).toBe(17 + 4 * version);
    expect(versionPour(n)).toBe(version);
  });

  it('counts UTF-8 bytes: 9 × "é" is 18 bytes, version 2', () => {
    expect(matriceQr('é'.repeat(8) + 'a').version).toBe(1);
    expect(matriceQr('é'.repeat(9)).version).toBe(2);
  });

  it('keeps only the first 192 bytes of a longer text', () => {
    expect(matriceQr(octets(250)).octets.length).toBe(192);
    expect(matriceQr(octets(192)).octets.length).toBe(192);
  });
});

describe('version information blocks', () => {
  // The 6 × 3 blocks beside the top-right and bottom-left finders.
  const blocs = (m: MatriceQr, t: boolean[][]) => {
    const S = m.cote;
    const cases: boolean[] = [];
    for (let i = 0; i < 18; i += 1) cases.push(t[Math.floor(i / 3)][S - 11 + (i % 3)], t[S - 11 + (i % 3)][Math.floor(i / 3)]);
    return cases;
  };
  it.each([0, 18, 33, 54, 79, 107])('%i bytes (versions 1 to 6): those modules carry data', (n) => {
    const m = matriceQr(octets(n));
    expect(m.version).toBeLessThan(7);
    expect(blocs(m, m.fonction).some(Boolean)).toBe(false);
  });
  it.each([
    [135, 31892],
    [155, 34236],
  ])('%i bytes carry the version code %i in both corners', (n, code) => {
    const m = matriceQr(octets(n));
    const S = m.cote;
    for (let i = 0; i < 18; i += 1) {
      const bit = ((code >>> i) & 1) === 1;
      expect(m.modules[Math.floor(i / 3)][S - 11 + (i % 3)]).toBe(bit);
      expect(m.modules[S - 11 + (i % 3)][Math.floor(i / 3)]).toBe(bit);
    }
    expect(blocs(m, m.fonction).every(Boolean)).toBe(true);
  });
});

describe('error correction', () => {
  it('matches the worked example of a version 1-M block', () => {
    // "01234567" in numeric mode at level M: a published example of 16 data and 10 EC codewords.
    const donnees = [16, 32, 12, 86, 97, 128, 236, 17, 236, 17, 236, 17, 236, 17, 236, 17];
    expect(correctionErreurs(donnees, 10)).toEqual([165, 36, 212, 193, 237, 54, 199, 135, 44, 85]);
  });
});

describe('SVG and data URL', () => {
  it('draws a white square and one dark path with a four-module margin, no whitespace', () => {
    const svg = svgQr(matriceQr(''), 220);
    expect(svg.startsWith('<svg xmlns="http://www.w3.org/2000/svg" width="220" height="220" viewBox="0 0 29 29">')).toBe(true);
    expect(svg).toContain('<rect width="100%" height="100%" fill="#FFFFFF"/><path d="M4,4h1v1h-1zM5,4h1v1h-1z');
    expect(svg.endsWith('" fill="#111318"/></svg>')).toBe(true);
    expect(svg).not.toMatch(/>\s+</);
  });

  it('percent-encodes all but letters, digits and -_.!~*\'()', () => {
    const url = encoderQrSvg('x', 200);
    expect(url.startsWith('data:image/svg+xml;charset=utf-8,%3Csvg%20xmlns%3D%22http%3A%2F%2F')).toBe(true);
    expect(url.slice(url.indexOf(',') + 1)).toMatch(/^[A-Za-z0-9\-_.!~*'()%]+$/);
    expect(decodeURIComponent(url.slice(url.indexOf(',') + 1))).toBe(svgQr(matriceQr('x'), 200));
  });

  it.each(['', 'é'.repeat(125), octets(250), '日本語 ✓ 🙂'])('never throws (%#)', (t) => {
    expect(() => encoderQrSvg(t)).not.toThrow();
  });
});

describe('read back by a standard reader', () => {
  it('every version, every length from 1 to 192 bytes', () => {
    // The empty symbol is read alone: its empty line would not show in a joined output.
    expect(lire('')).toBe('');
    const textes = Array.from({ length: 192 }, (_, k) =>
      Array.from({ length: k + 1 }, (_, i) => String.fromCharCode(33 + ((i * 7 + k) % 94))).join(''),
    );
    expect(lirePlusieurs(textes)).toEqual(textes);
  }, 60_000);

  it('accented text and invitation links of every port and long addresses', () => {
    expect(lire('Équipe dépôt — ciment à 5 000 FCFA')).toBe('Équipe dépôt — ciment à 5 000 FCFA');
    const liens: string[] = [];
    for (let port = 47820; port <= 47829; port += 1) {
      for (const ip of ['192.168.1.5', '255.255.255.255', '10.0.0.1']) liens.push(`http://${ip}:${port}/rejoindre-equipe?invite=004217`);
    }
    expect(lirePlusieurs(liens)).toEqual(liens);
  }, 30_000);

  it('a 250-byte text reads back as its first 192 bytes', () => {
    expect(lire(octets(250))).toBe(octets(192));
  });
});
