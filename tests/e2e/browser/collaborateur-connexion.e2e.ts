import { pbkdf2Sync, randomBytes } from 'node:crypto';
import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import type { IncomingMessage, ServerResponse } from 'node:http';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import type { Browser } from 'playwright-core';
import { lancerChromiumCollaborateur, nouvellePage } from '../support/navigateur';
import { dossierDist, servirDist, type ServeurStatique } from '../support/serveur';

// A phone's page at http://collab.test:{port}/: loopback, yet not a secure context, so no Web Crypto.
// The service's routes that signing in uses are stood in for here; the sign-in checks the digests
// the page sent against Node's own PBKDF2.

const SEL = randomBytes(16).toString('hex');
const MDP = 'Quincaille-2026';
const PIN = '482913';
const TOKEN = 'a'.repeat(64);
const COMPTE = { id: 'c-caisse', identifiant: 'caisse1', nom_complet: 'Awa Caisse', role: 'operateur', actif: true };
const empreinte = (secret: string) => pbkdf2Sync(secret, Buffer.from(SEL, 'hex'), 600_000, 32, 'sha256').toString('hex');

let connexions: Record<string, unknown>[] = [];
/** The service's calls in the order they came and were answered; Info can be held back. */
let evenements: string[] = [];
let delaiInfoMs = 0;
let tablesInstantane: Record<string, unknown[]> = {};

function json(res: ServerResponse, corps: unknown, statut = 200) {
  res.writeHead(statut, { 'Content-Type': 'application/json; charset=utf-8', 'Cache-Control': 'no-store' });
  res.end(JSON.stringify(corps));
}

async function corpsJson(req: IncomingMessage): Promise<Record<string, unknown>> {
  let texte = '';
  for await (const morceau of req) texte += morceau;
  return JSON.parse(texte) as Record<string, unknown>;
}

async function service(req: IncomingMessage, res: ServerResponse): Promise<boolean> {
  const chemin = new URL(req.url ?? '/', 'http://x').pathname;
  if (chemin.startsWith('/api/')) evenements.push(chemin);
  if (chemin === '/api/wifi/info') {
    if (delaiInfoMs > 0) await new Promise((ok) => setTimeout(ok, delaiInfoMs));
    json(res, { ok: true, mode_principal: true, app_nom: 'ZELVAR Ferrolia', structure_nom: 'Quincaillerie du Port', revision: 1 });
    evenements.push('info répondue');
  }
  else if (chemin === '/api/wifi/rejoindre') json(res, { ok: true, identifiant: COMPTE.identifiant, nom_complet: COMPTE.nom_complet, sel_hex: SEL, a_mot_de_passe: true, premier_acces: false });
  else if (chemin === '/api/wifi/login') {
    const demande = await corpsJson(req);
    connexions.push(demande);
    const juste = demande.pin_hash_hex === empreinte(PIN) && demande.mot_de_passe_hash_hex === empreinte(MDP);
    if (juste) json(res, { ok: true, token: TOKEN, compte: COMPTE });
    else json(res, { ok: false, erreur: 'Identifiants incorrects.' }, 401);
  } else if (chemin === '/api/wifi/snapshot') {
    if (req.headers.authorization === `Bearer ${TOKEN}`) json(res, { ok: true, revision: 1, compte: COMPTE, structure: {}, tables: tablesInstantane });
    else json(res, { ok: false, erreur: 'Session expirée ou révoquée par le Propriétaire.' }, 401);
  }
  else if (chemin.startsWith('/api/')) json(res, { ok: false, erreur: 'Route inconnue.' }, 404);
  else if (chemin === '/' || chemin.startsWith('/rejoindre-equipe')) {
    // The application page as the LAN service serves it to phones.
    res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
    res.end(readFileSync(join(dossierDist, 'collaborateur.html')));
  } else return false;
  return true;
}

let serveur: ServeurStatique;
let navigateur: Browser;
let origine: string;

beforeAll(async () => {
  serveur = await servirDist(dossierDist, service);
  origine = `http://collab.test:${new URL(serveur.url).port}`;
  navigateur = await lancerChromiumCollaborateur();
});
afterAll(async () => {
  await navigateur?.close();
  await serveur?.fermer();
});

describe("the phones' page", () => {
  /** The scripts a built page names up front. */
  const prechargements = (fichier: string) =>
    [...readFileSync(join(dossierDist, fichier), 'utf8').matchAll(/<link rel="modulepreload"[^>]* href="\.\/([^"]+)"/g)].map((m) => m[1]);

  it("fetches the collaborator's start-up code with the page and none of the owner's", async () => {
    const collaborateur = prechargements('collaborateur.html');
    const proprietaireSeul = prechargements('index.html').filter((f) => !collaborateur.includes(f));
    expect(collaborateur.some((f) => f.includes('demarrageCollaborateur'))).toBe(true);
    expect(proprietaireSeul.some((f) => f.includes('demarrageProprietaire'))).toBe(true);

    const { contexte, page } = await nouvellePage(navigateur, { largeur: 360, hauteur: 740, tactile: true });
    const demandes: string[] = [];
    page.on('request', (r) => demandes.push(new URL(r.url()).pathname.slice(1)));
    await page.goto(`${origine}/rejoindre-equipe?invite=123456`);
    const champ = page.getByTestId('wifi-input-code');
    await champ.waitFor({ timeout: 60_000 });
    await expect.poll(() => champ.inputValue()).toBe('123456');
    expect(collaborateur.filter((f) => !demandes.includes(f))).toEqual([]);
    expect(demandes.filter((f) => proprietaireSeul.includes(f))).toEqual([]);
    await contexte.close();
  });

  it('names its tab icon once the join screen is drawn, not in its HTML, and draws no picture as a separate SVG document', async () => {
    expect(readFileSync(join(dossierDist, 'index.html'), 'utf8')).toContain('<link rel="icon" type="image/svg+xml" href="./favicon.svg" />');
    expect(readFileSync(join(dossierDist, 'collaborateur.html'), 'utf8')).not.toContain('rel="icon"');
    const { contexte, page } = await nouvellePage(navigateur, { largeur: 360, hauteur: 740, tactile: true });
    await page.goto(`${origine}/rejoindre-equipe?invite=123456`);
    await page.getByTestId('wifi-input-code').waitFor({ timeout: 60_000 });
    await expect
      .poll(() => page.evaluate(() => [...document.querySelectorAll('link[rel~="icon"]')].map((l) => (l as HTMLLinkElement).href)))
      .toEqual([`${origine}/favicon.svg`]);
    const images = await page.evaluate(() => [...document.images].map((i) => new URL(i.src).pathname));
    expect(images.filter((chemin) => chemin.endsWith('.svg'))).toEqual([]);
    await contexte.close();
  });

  it('draws the join screen with its own styles, before the sign-in form brings the shell', async () => {
    const { contexte, page } = await nouvellePage(navigateur, { largeur: 360, hauteur: 740, tactile: true });
    await page.goto(`${origine}/rejoindre-equipe?invite=123456`);
    await page.getByTestId('wifi-input-code').waitFor({ timeout: 60_000 });
    const styles = await page.evaluate(() => {
      const champ = document.querySelector('[data-testid=wifi-input-code]')!;
      const bloc = getComputedStyle(champ.closest('label')!);
      document.documentElement.dataset.theme = 'sombre';
      return {
        // The label above its field in one block, as on every session screen.
        disposition: `${bloc.display} ${bloc.flexDirection}`,
        // Icons drawn light on the dark theme, white on the selected tab's accent.
        icone: getComputedStyle(document.querySelector('[data-testid=onglet-connexion-directe] .zelvar-icone svg')!).stroke,
        iconeOngletChoisi: getComputedStyle(document.querySelector('[data-testid=onglet-rejoindre-invite] .zelvar-icone svg')!).stroke,
      };
    });
    expect(styles).toEqual({ disposition: 'flex column', icone: 'rgb(242, 242, 242)', iconeOngletChoisi: 'rgb(255, 255, 255)' });
    await contexte.close();
  });
});

describe('reloading a signed-in tab', () => {
  it('asks for the snapshot beside Info, once, reads it off the page thread and opens home with its counts', async () => {
    const { contexte, page } = await nouvellePage(navigateur, { largeur: 360, hauteur: 740, tactile: true });
    const travailleurs: string[] = [];
    page.on('worker', (w) => travailleurs.push(w.url()));
    await page.goto(`${origine}/rejoindre-equipe?invite=123456`);
    await page.getByTestId('wifi-input-code').waitFor({ timeout: 60_000 });
    await page.evaluate((jeton) => sessionStorage.setItem('zelvar-wifi-secondary-token', jeton), TOKEN);
    const vente = (i: number) => ({ id: `v${i}`, op_uuid: `op-v${i}`, version_enregistrement: 1, cree_le: '', modifie_le: '', est_formation: false });
    tablesInstantane = { ventes_quincaillerie: [vente(1), vente(2), vente(3)] };
    evenements = [];
    delaiInfoMs = 400;
    try {
      await page.reload();
      await expect
        .poll(() => page.locator('[data-testid="accueil"] .zelvar-badge-gris').allInnerTexts(), { timeout: 60_000 })
        .toEqual(['0', '3', '0', '0', '0']);
    } finally {
      delaiInfoMs = 0;
      tablesInstantane = {};
    }
    // The snapshot went out while Info was still held back, and only once.
    expect(evenements.slice(0, 3).sort()).toEqual(['/api/wifi/info', '/api/wifi/snapshot', 'info répondue'].sort());
    expect(evenements.indexOf('/api/wifi/snapshot')).toBeLessThan(evenements.indexOf('info répondue'));
    expect(evenements.filter((e) => e === '/api/wifi/snapshot')).toHaveLength(1);
    expect(travailleurs.filter((u) => /lecture\.worker/.test(u))).toHaveLength(1);
    await contexte.close();
  });

  it('shows the day’s figures from the snapshot, without the cash close or the credit screens', async () => {
    const { contexte, page } = await nouvellePage(navigateur, { largeur: 390, hauteur: 844, tactile: true });
    await page.goto(`${origine}/rejoindre-equipe?invite=123456`);
    await page.getByTestId('wifi-input-code').waitFor({ timeout: 60_000 });
    await page.evaluate((jeton) => sessionStorage.setItem('zelvar-wifi-secondary-token', jeton), TOKEN);
    const d = new Date();
    const jour = `${String(d.getDate()).padStart(2, '0')}/${String(d.getMonth() + 1).padStart(2, '0')}/${d.getFullYear()}`;
    const env = (id: string) => ({ id, op_uuid: `op-${id}`, version_enregistrement: 1, cree_le: '', modifie_le: '', est_formation: false, est_exemple: false });
    tablesInstantane = {
      ventes_quincaillerie: [
        { ...env('v1'), date_vente: jour, nom_client: 'Kodjo', montant_total: 50000, montant_verse: 30000, reste_a_payer: 20000, mode_paiement: 'Wave', statut: 'Acompte versé' },
      ],
      caisse_quincaillerie: [{ ...env('c1'), date_operation: jour, mode_paiement: 'Espèces', montant_entree: 7000, montant_sortie: 2000, statut: 'Validé' }],
    };
    try {
      await page.reload();
      await expect.poll(() => page.getByTestId('kpi-ventes-jour').innerText({ timeout: 60_000 }), { timeout: 60_000 }).toMatch(/^50\s000 FCFA$/);
      expect(await page.getByTestId('kpi-encaisse-jour').innerText()).toMatch(/^37\s000 FCFA$/);
      expect(await page.getByTestId('kpi-credits-clients').innerText()).toMatch(/^20\s000 FCFA$/);
      expect(await page.getByTestId('kpi-solde-jour').innerText()).toMatch(/^35\s000 FCFA$/);
      expect(await page.getByTestId('bouton-cloture-caisse').count()).toBe(0);
      // Figures only: the cards lead nowhere on a phone.
      expect(await page.getByTestId('journee').locator('.zelvar-indicateur-lien').count()).toBe(0);
    } finally {
      tablesInstantane = {};
    }
    await contexte.close();
  });

  it('a refused token goes back to the join screen with the service\'s message and is forgotten', async () => {
    const { contexte, page } = await nouvellePage(navigateur, { largeur: 360, hauteur: 740, tactile: true });
    await page.goto(`${origine}/rejoindre-equipe?invite=123456`);
    await page.getByTestId('wifi-input-code').waitFor({ timeout: 60_000 });
    await page.evaluate(() => sessionStorage.setItem('zelvar-wifi-secondary-token', 'b'.repeat(64)));
    await page.reload();
    await expect.poll(() => page.getByTestId('erreur-rejoindre').innerText(), { timeout: 60_000 }).toBe('Session expirée ou révoquée par le Propriétaire.');
    await expect.poll(() => page.evaluate(() => sessionStorage.getItem('zelvar-wifi-secondary-token'))).toBeNull();
    await contexte.close();
  });
});

describe('PBKDF2 worker on a plain-HTTP page', () => {
  // Published PBKDF2-HMAC-SHA-256 vectors (RFC 7914 section 11, RFC 6070's inputs with SHA-256), and
  // the application's own parameters (600 000 iterations) checked against Node.
  const vecteurs: [string, string, number, number, string][] = [
    ['passwd', 'salt', 1, 64, '55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783'],
    ['password', 'salt', 4096, 32, 'c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a'],
    ['passwordPASSWORDpassword', 'saltSALTsaltSALTsaltSALTsaltSALTsalt', 4096, 40, '348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9'],
    ['pass\0word', 'sa\0lt', 4096, 16, '89b69d0516f829893c696226650a8687'],
    ['123456', 'Quincaillerie', 600_000, 32, pbkdf2Sync('123456', 'Quincaillerie', 600_000, 32, 'sha256').toString('hex')],
  ];

  it('gives the known digests, several workers at once, where the page has no Web Crypto', async () => {
    const travailleur = readdirSync(join(dossierDist, 'assets')).find((f) => /^pbkdf2\.worker-.*\.js$/.test(f));
    expect(travailleur, 'script du worker PBKDF2 dans dist/assets').toBeDefined();
    const { contexte, page } = await nouvellePage(navigateur, { largeur: 360, hauteur: 740, tactile: true });
    await page.goto(`${origine}/rejoindre-equipe`);
    await page.getByTestId('ecran-rejoindre-equipe').waitFor({ timeout: 60_000 });
    await expect.poll(() => page.evaluate(() => [isSecureContext, typeof crypto.subtle])).toEqual([false, 'undefined']);

    const obtenus = await page.evaluate(
      ({ url, vecteurs }) =>
        Promise.all(
          vecteurs.map(
            ([secret, sel, iterations, octets]) =>
              new Promise<string>((ok, ko) => {
                const w = new Worker(url, { type: 'module' });
                w.onmessage = (ev: MessageEvent<{ octets?: Uint8Array; erreur?: string }>) => {
                  w.terminate();
                  if (ev.data.octets) ok(Array.from(ev.data.octets, (o) => o.toString(16).padStart(2, '0')).join(''));
                  else ko(new Error(ev.data.erreur));
                };
                w.onerror = (e) => ko(new Error(e.message));
                const texte = new TextEncoder();
                w.postMessage({ secret: texte.encode(secret), sel: texte.encode(sel), iterations, octets });
              }),
          ),
        ),
      { url: `/assets/${travailleur}`, vecteurs },
    );
    expect(obtenus).toEqual(vecteurs.map((v) => v[4]));
    await contexte.close();
  });

  it('answers derivations in turn once warmed, each with its own digest', async () => {
    const travailleur = readdirSync(join(dossierDist, 'assets')).find((f) => /^pbkdf2\.worker-.*\.js$/.test(f));
    const { contexte, page } = await nouvellePage(navigateur, { largeur: 360, hauteur: 740, tactile: true });
    await page.goto(`${origine}/rejoindre-equipe`);
    await page.getByTestId('ecran-rejoindre-equipe').waitFor({ timeout: 60_000 });
    const obtenus = await page.evaluate(
      async ({ url, vecteurs }) => {
        const w = new Worker(url, { type: 'module' });
        w.postMessage({ prechauffer: true });
        const texte = new TextEncoder();
        const resultats: string[] = [];
        // The first request arrives while the warming runs, the others after it.
        for (const [secret, sel, iterations, octets] of vecteurs) {
          resultats.push(
            await new Promise<string>((ok, ko) => {
              w.onmessage = (ev: MessageEvent<{ octets?: Uint8Array; erreur?: string }>) =>
                ev.data.octets ? ok(Array.from(ev.data.octets, (o) => o.toString(16).padStart(2, '0')).join('')) : ko(new Error(ev.data.erreur));
              w.onerror = (e) => ko(new Error(e.message));
              w.postMessage({ secret: texte.encode(secret), sel: texte.encode(sel), iterations, octets });
            }),
          );
        }
        w.terminate();
        return resultats;
      },
      { url: `/assets/${travailleur}`, vecteurs: [...vecteurs].reverse() },
    );
    expect(obtenus).toEqual([...vecteurs].reverse().map((v) => v[4]));
    await contexte.close();
  });
});

describe('signing in on a plain-HTTP page', () => {
  it('keeps every main-thread task under 50 ms while the credentials are hashed, and sends the right digests, a retry too', async () => {
    connexions = [];
    const { contexte, page } = await nouvellePage(navigateur, { largeur: 360, hauteur: 740, tactile: true });
    const travailleurs: string[] = [];
    page.on('worker', (w) => travailleurs.push(w.url()));
    await page.goto(`${origine}/rejoindre-equipe?invite=123456`);
    await page.getByTestId('btn-verifier-invitation-wifi').tap({ timeout: 60_000 });
    await page.getByTestId('wifi-login-pin').waitFor({ timeout: 60_000 });
    await page.getByTestId('wifi-login-mdp').fill(MDP);
    // A mistyped PIN first: the retry is hashed by the same workers, kept for it.
    await page.getByTestId('wifi-login-pin').fill('111111');
    // What the signed-in page needs is fetched while the credentials are typed; a user takes longer
    // than this test to type them, so let that finish before timing the sign-in itself.
    await page.waitForLoadState('networkidle');
    await page.evaluate(() => new Promise((ok) => requestIdleCallback(ok, { timeout: 2000 })));

    await page.evaluate(() => {
      const w = window as unknown as { tachesLongues: number[] };
      w.tachesLongues = [];
      new PerformanceObserver((liste) => {
        for (const e of liste.getEntries()) w.tachesLongues.push(Math.round(e.duration));
      }).observe({ type: 'longtask' });
    });
    await page.getByTestId('btn-connexion-collaborateur-wifi').tap();
    await expect.poll(() => connexions.length, { timeout: 60_000 }).toBe(1);
    await page.getByText('Identifiants incorrects.').waitFor({ timeout: 60_000 });
    await page.getByTestId('wifi-login-pin').fill(PIN);
    const connexion = page.waitForRequest((r) => r.url().endsWith('/api/wifi/login'), { timeout: 60_000 });
    await page.getByTestId('btn-connexion-collaborateur-wifi').tap();
    await connexion;
    const taches = await page.evaluate(() => (window as unknown as { tachesLongues: number[] }).tachesLongues);
    expect(taches.filter((d) => d > 50)).toEqual([]);

    await page.getByTestId('banniere-wifi-secondaire').waitFor({ timeout: 60_000 });
    // Two workers, started and warmed when the form showed, did all four digests.
    expect(travailleurs.filter((u) => /pbkdf2\.worker/.test(u))).toHaveLength(2);
    expect(connexions).toHaveLength(2);
    expect(connexions[0]).toMatchObject({ pin_hash_hex: empreinte('111111'), mot_de_passe_hash_hex: empreinte(MDP) });
    expect(connexions[1]).toMatchObject({ identifiant: 'caisse1', pin_hash_hex: empreinte(PIN), mot_de_passe_hash_hex: empreinte(MDP), code_invite: '123456' });
    await contexte.close();
  });
});
