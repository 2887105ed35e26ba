// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installerHote, oublierHote } from './aides-test';
import {
  base64VersOctets,
  enregistrerContenu,
  enregistrerFichier,
  estApplicationInstallee,
  estDansHoteBureau,
  nomDossierApplication,
  octetsVersBase64,
  texteVersBase64,
  TAILLE_PARTIE_ENVOI,
} from './hote';

// jsdom's Blob has no arrayBuffer().
const lireBlob = (b: Blob) =>
  new Promise<Uint8Array>((ok) => {
    const lecteur = new FileReader();
    lecteur.onload = () => ok(new Uint8Array(lecteur.result as ArrayBuffer));
    lecteur.readAsArrayBuffer(b);
  });

afterEach(oublierHote);

describe('détection du hôte', () => {
  it('reconnaît la fenêtre de bureau par son pont de commandes, et l’application Android par le sien', () => {
    expect([estDansHoteBureau(), estApplicationInstallee()]).toEqual([false, false]);
    window.ZelvarAndroid = { enregistrerFichier: () => '', ouvrirUrl: () => undefined };
    expect([estDansHoteBureau(), estApplicationInstallee()]).toEqual([false, true]);
    installerHote(async () => null);
    expect([estDansHoteBureau(), estApplicationInstallee()]).toEqual([true, true]);
  });
});

describe('texte en Base64', () => {
  it.each([
    ['abc', 'YWJj'],
    ['été', 'w6l0w6k='],
    ['', ''],
    ['€\n', '4oKsCg=='],
  ])('%j devient %s (UTF-8 puis Base64 standard)', (texte, attendu) => {
    expect(texteVersBase64(texte)).toBe(attendu);
  });

  it('encode sans perte un contenu plus grand qu’une tranche', () => {
    const octets = new Uint8Array(100_000).map((_, i) => (i * 7) % 256);
    expect(octetsVersBase64(octets)).toBe(Buffer.from(octets).toString('base64'));
  });
});

describe('nom du dossier de l’application', () => {
  it.each([
    ['ZELVAR Ferrolia', 'ZELVAR Ferrolia'],
    ['Quincaillerie Éloïse & Fils', 'Quincaillerie Eloise  Fils'],
    ['  Ça_va-bien !  ', 'Ca_va-bien'],
    ['€€€', 'ZELVAR'],
  ])('%j donne %j', (nom, attendu) => {
    expect(nomDossierApplication(nom)).toBe(attendu);
  });
});

describe('enregistrerFichier', () => {
  it('passe par le hôte avec les clés exactes et rend le chemin écrit', async () => {
    const invoke = installerHote(async () => '/home/ana/Documents/ZELVAR Ferrolia/f.pdf');
    const resultat = await enregistrerFichier('f.pdf', 'application/pdf', 'YWJj', true);
    expect(invoke).toHaveBeenCalledWith('enregistrer_fichier_local', {
      dossierApp: 'ZELVAR Ferrolia',
      nomFichier: 'f.pdf',
      contenuBase64: 'YWJj',
      ouvrirApres: true,
    });
    expect(resultat).toEqual({
      ok: true,
      chemin: '/home/ana/Documents/ZELVAR Ferrolia/f.pdf',
      message: 'Fichier enregistré dans : /home/ana/Documents/ZELVAR Ferrolia/f.pdf',
    });
  });

  it('rapporte l’erreur du hôte sans se replier sur un téléchargement', async () => {
    installerHote(async () => {
      throw 'Caractère base64 invalide';
    });
    const clic = vi.spyOn(HTMLAnchorElement.prototype, 'click');
    const resultat = await enregistrerFichier('f.pdf', 'application/pdf', 'YW-j');
    expect(resultat).toEqual({ ok: false, message: "Échec d'enregistrement du fichier : Caractère base64 invalide" });
    expect(clic).not.toHaveBeenCalled();
  });

  it('dans l’application Android, passe par son pont', async () => {
    const enregistrer = vi.fn(() => '/sdcard/Documents/f.csv');
    window.ZelvarAndroid = { enregistrerFichier: enregistrer, ouvrirUrl: () => undefined };
    expect(await enregistrerFichier('f.csv', 'text/csv', 'YQ==')).toEqual({
      ok: true,
      chemin: '/sdcard/Documents/f.csv',
      message: 'Fichier enregistré dans : /sdcard/Documents/f.csv',
    });
    expect(enregistrer).toHaveBeenCalledWith('f.csv', 'text/csv', 'YQ==', false);
  });

  describe('dans un navigateur', () => {
    let blobs: Blob[];
    beforeEach(() => {
      blobs = [];
      // jsdom has no object URLs: record what would be downloaded.
      URL.createObjectURL = vi.fn((b: Blob) => {
        blobs.push(b);
        return 'blob:essai';
      });
      URL.revokeObjectURL = vi.fn();
    });

    it('télécharge les octets décodés sous le nom du fichier et libère l’adresse après 1 500 ms', async () => {
      vi.useFakeTimers();
      let lien: HTMLAnchorElement | undefined;
      vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (this: HTMLAnchorElement) {
        lien = this;
      });
      const resultat = await enregistrerFichier('Facture été.pdf', 'application/pdf', 'YWJj', true);
      expect(resultat).toEqual({ ok: true, chemin: 'Facture été.pdf', message: 'Fichier « Facture été.pdf » téléchargé.' });
      expect(lien?.download).toBe('Facture été.pdf');
      expect(lien?.isConnected).toBe(false);
      expect(blobs[0]?.type).toBe('application/pdf');
      expect(blobs[0]?.size).toBe(3); // "abc", decoded
      vi.advanceTimersByTime(1_499);
      expect(URL.revokeObjectURL).not.toHaveBeenCalled();
      vi.advanceTimersByTime(1);
      expect(URL.revokeObjectURL).toHaveBeenCalledWith('blob:essai');
    });

    it('rapporte un contenu illisible', async () => {
      const resultat = await enregistrerFichier('x.pdf', 'application/pdf', '%%%');
      expect(resultat.ok).toBe(false);
      expect(resultat.message).toMatch(/^Échec du téléchargement : .+/);
    });
  });
});

describe('Base64 décodé par tranches', () => {
  it.each([
    ['vide', ''],
    ['sans remplissage', 'YWI'],
    ['avec espaces', 'YW Jj\nZA=='],
  ])('%s : comme le décodeur de référence', async (_cas, texte) => {
    expect(Buffer.from(await base64VersOctets(texte)).equals(Buffer.from(texte.replace(/\s/g, ''), 'base64'))).toBe(true);
  });

  it('un contenu de plusieurs tranches se recolle sans perte', async () => {
    const octets = new Uint8Array(7_000_001).map((_, i) => (i * 13) % 256);
    expect(Buffer.from(await base64VersOctets(Buffer.from(octets).toString('base64'))).equals(Buffer.from(octets))).toBe(true);
  });

  it('refuse un caractère hors de l’alphabet', async () => {
    await expect(base64VersOctets('YW-j')).rejects.toThrow();
  });
});

describe('enregistrerContenu', () => {
  it('dans la fenêtre, confie les octets tels quels au hôte', async () => {
    const invoke = installerHote(async () => '/d/ZELVAR Ferrolia/s.json');
    const octets = new Uint8Array([0, 255, 10]);
    expect(await enregistrerContenu('s.json', 'application/json', octets)).toEqual({
      ok: true,
      chemin: '/d/ZELVAR Ferrolia/s.json',
      message: 'Fichier enregistré dans : /d/ZELVAR Ferrolia/s.json',
    });
    expect(invoke).toHaveBeenCalledWith('enregistrer_octets_local', {
      dossierApp: 'ZELVAR Ferrolia',
      nomFichier: 's.json',
      contenu: octets,
      ouvrirApres: false,
    });
  });

  it('un grand contenu part en parties, dans l’ordre, puis le hôte le met en place', async () => {
    const recus: Uint8Array[] = [];
    const invoke = installerHote(async (commande, args) => {
      if (commande === 'ouvrir_envoi_fichier') return 'envoi-1';
      if (commande === 'ajouter_envoi_fichier') {
        const partie = args?.contenu;
        recus.push(partie instanceof Blob ? await lireBlob(partie) : (partie as Uint8Array).slice());
        return null;
      }
      return '/d/ZELVAR Ferrolia/g.json';
    });
    const octets = new Uint8Array(2 * TAILLE_PARTIE_ENVOI + 5);
    for (let i = 0; i < octets.length; i += 1) octets[i] = i % 251;
    for (const contenu of [octets, new Blob([octets])]) {
      recus.length = 0;
      invoke.mockClear();
      expect(await enregistrerContenu('g.json', 'application/json', contenu, true)).toEqual({ ok: true, chemin: '/d/ZELVAR Ferrolia/g.json', message: 'Fichier enregistré dans : /d/ZELVAR Ferrolia/g.json' });
      expect(invoke.mock.calls.map(([c]) => c)).toEqual([
        'ouvrir_envoi_fichier',
        'ajouter_envoi_fichier',
        'ajouter_envoi_fichier',
        'ajouter_envoi_fichier',
        'terminer_envoi_fichier',
      ]);
      expect(invoke.mock.calls[0]![1]).toEqual({ dossierApp: 'ZELVAR Ferrolia', nomFichier: 'g.json' });
      expect(invoke.mock.calls.at(-1)![1]).toEqual({ envoi: 'envoi-1', ouvrirApres: true });
      expect(Buffer.concat(recus).equals(octets)).toBe(true);
    }
  });

  it('une partie refusée abandonne le fichier et rapporte l’erreur du hôte', async () => {
    const invoke = installerHote(async (commande) => {
      if (commande === 'ouvrir_envoi_fichier') return 'envoi-2';
      if (commande === 'ajouter_envoi_fichier' && invoke.mock.calls.length > 2) throw 'Écriture fichier impossible : disque plein';
      return null;
    });
    expect(await enregistrerContenu('g.json', 'application/json', new Uint8Array(3 * TAILLE_PARTIE_ENVOI))).toEqual({
      ok: false,
      message: "Échec d'enregistrement du fichier : Écriture fichier impossible : disque plein",
    });
    expect(invoke.mock.calls.map(([c]) => c)).toEqual([
      'ouvrir_envoi_fichier',
      'ajouter_envoi_fichier',
      'ajouter_envoi_fichier',
      'abandonner_envoi_fichier',
    ]);
    expect(invoke).toHaveBeenLastCalledWith('abandonner_envoi_fichier', { envoi: 'envoi-2' });
  });

  it('rapporte l’échec du hôte', async () => {
    installerHote(async () => {
      throw 'Écriture fichier impossible : disque plein';
    });
    expect(await enregistrerContenu('s.json', 'application/json', new Uint8Array(1))).toEqual({
      ok: false,
      message: "Échec d'enregistrement du fichier : Écriture fichier impossible : disque plein",
    });
  });

  it('l’application Android reçoit le Base64 des octets', async () => {
    const enregistrer = vi.fn(() => '/sdcard/p.json');
    window.ZelvarAndroid = { enregistrerFichier: enregistrer, ouvrirUrl: () => undefined };
    const resultat = await enregistrerContenu('p.json', 'application/json', new TextEncoder().encode('éab'), true);
    expect(resultat.ok).toBe(true);
    expect(enregistrer).toHaveBeenCalledWith('p.json', 'application/json', Buffer.from('éab').toString('base64'), true);
  });

  it('dans un navigateur, télécharge le Blob sans le recopier', async () => {
    let telecharge: Blob | undefined;
    URL.createObjectURL = vi.fn((b: Blob) => {
      telecharge = b;
      return 'blob:essai';
    });
    URL.revokeObjectURL = vi.fn();
    vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(() => undefined);
    const blob = new Blob(['{"a":1}'], { type: 'application/json' });
    expect(await enregistrerContenu('p.json', 'application/json', blob)).toEqual({
      ok: true,
      chemin: 'p.json',
      message: 'Fichier « p.json » téléchargé.',
    });
    expect(telecharge).toBe(blob);
  });
});
