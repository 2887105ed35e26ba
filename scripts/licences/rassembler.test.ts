import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { describe, expect, it } from 'vitest';
import { noticeDebian, noticePaquet, noticesPolices, paquetsDeCarte, rassembler } from './rassembler';

const modules = resolve('node_modules');
const lire = (f: string) => readFileSync(f, 'utf8').trim();

describe('licence notices', () => {
  it.each([
    ['react', ['LICENSE']],
    ['react-dom', ['LICENSE']],
    ['scheduler', ['LICENSE']],
    ['dexie', ['LICENSE', 'NOTICE']],
    ['pdfmake', ['LICENSE']],
  ])('%s: its own files, NOTICE included', (nom, fichiers) => {
    const n = noticePaquet(join(modules, nom));
    expect(n.nom).toBe(nom);
    expect(n.texte).toBe(fichiers.map((f) => lire(join(modules, nom, f))).join('\n\n'));
  });

  it("names every package bundled in the PDF engine's prebuilt file, each with its own text", () => {
    const dossiers = paquetsDeCarte(join(modules, 'pdfmake/build/pdfmake.js'), modules);
    expect(dossiers.length).toBe(74);
    const notices = rassembler(dossiers, []);
    expect(notices.map((n) => n.nom)).toEqual(expect.arrayContaining(['@foliojs-fork/pdfkit', 'pako', 'crypto-js', 'buffer', 'process']));
    for (const n of notices) expect(n.texte.length).toBeGreaterThan(100);
    // A package without a file gets the SPDX text of the licence it names.
    expect(noticePaquet(join(modules, 'dfa')).texte).toMatch(/^MIT License/);
  });

  it('stops on a shipped package that has no text at all', () => {
    const dossier = join(mkdtempSync(join(tmpdir(), 'licence-')), 'node_modules', 'sans-texte');
    mkdirSync(dossier, { recursive: true });
    writeFileSync(join(dossier, 'package.json'), JSON.stringify({ name: 'sans-texte', version: '1.0.0' }));
    expect(() => noticePaquet(dossier)).toThrow('Aucun texte de licence pour sans-texte@1.0.0');
  });

  it('reads the fonts from their name table: Roboto 3.014 under the SIL OFL 1.1 with its full text', () => {
    const [roboto] = noticesPolices(join(modules, 'pdfmake/build/vfs_fonts.js'));
    expect(roboto).toMatchObject({ nom: 'Roboto (police)', version: '3.014', licence: 'OFL-1.1' });
    expect(roboto.texte).toContain('Copyright');
    expect(roboto.texte).toContain('SIL OPEN FONT LICENSE');
  });

  it.each(['libasio-dev', 'nlohmann-json3-dev'])('%s: the Debian copyright file as it stands', (paquet) => {
    const n = noticeDebian(paquet);
    expect(n.texte).toBe(lire(`/usr/share/doc/${paquet}/copyright`));
    expect(n.version).toMatch(/\d/);
  });
});
