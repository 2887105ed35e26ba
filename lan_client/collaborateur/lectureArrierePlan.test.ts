import { describe, expect, it } from 'vitest';
import { json } from './aides-test';
import { transportArrierePlan, type DemandeLecture, type TravailleurLecture } from './lectureArrierePlan';
import type { ReponseBrute } from './reponse';
import type { Transport } from './service';

/** A worker that holds what it is asked until the test answers, fails or breaks it. */
class TravailleurSimule extends EventTarget implements TravailleurLecture {
  recues: DemandeLecture[] = [];
  arrete = false;
  postMessage(demande: DemandeLecture): void {
    this.recues.push(demande);
  }
  terminate(): void {
    this.arrete = true;
  }
  repondre(demande: DemandeLecture, reponse: ReponseBrute): void {
    this.dispatchEvent(new MessageEvent('message', { data: { numero: demande.numero, reponse } }));
  }
  echouer(): void {
    this.dispatchEvent(new Event('error', { cancelable: true }));
  }
}

/** The page's own fetch, as the fallback: it answers with the path it was asked. */
function repliTemoin() {
  const appels: string[] = [];
  const repli: Transport = async (_m, chemin) => {
    appels.push(chemin);
    return json(200, { ok: true, depuis: 'page', chemin });
  };
  return { appels, repli };
}

describe('downloads off the page thread', () => {
  it('gives each call the answer the worker sent for it, in whatever order they come, from one worker', async () => {
    const { appels, repli } = repliTemoin();
    const travailleurs: TravailleurSimule[] = [];
    const transport = transportArrierePlan(repli, () => {
      travailleurs.push(new TravailleurSimule());
      return travailleurs[travailleurs.length - 1];
    });
    const premier = transport('GET', '/api/wifi/snapshot', { jeton: 'j1' });
    const second = transport('GET', '/api/wifi/snapshot', { jeton: 'j2' });
    expect(travailleurs).toHaveLength(1);
    const [a, b] = travailleurs[0].recues;
    expect([a.options?.jeton, b.options?.jeton]).toEqual(['j1', 'j2']);
    travailleurs[0].repondre(b, json(401, { ok: false }));
    travailleurs[0].repondre(a, json(200, { ok: true, revision: 7 }));
    await expect(premier).resolves.toEqual(json(200, { ok: true, revision: 7 }));
    await expect(second).resolves.toEqual(json(401, { ok: false }));
    expect(appels).toEqual([]);
  });

  it('a worker that fails sends what it was asked, and every later call, through the page', async () => {
    const { appels, repli } = repliTemoin();
    const travailleur = new TravailleurSimule();
    let crees = 0;
    const transport = transportArrierePlan(repli, () => (crees++, travailleur));
    const enCours = transport('GET', '/api/wifi/snapshot', { jeton: 'j' });
    travailleur.echouer();
    await expect(enCours).resolves.toEqual(json(200, { ok: true, depuis: 'page', chemin: '/api/wifi/snapshot' }));
    expect(travailleur.arrete).toBe(true);
    await transport('GET', '/api/wifi/info');
    expect([appels, crees]).toEqual([['/api/wifi/snapshot', '/api/wifi/info'], 1]);
  });

  it('starts its worker ahead of the first call when asked, and that call uses it', async () => {
    const { appels, repli } = repliTemoin();
    const travailleur = new TravailleurSimule();
    let crees = 0;
    const lecteur = transportArrierePlan(repli, () => (crees++, travailleur));
    lecteur.demarrer();
    expect(crees).toBe(1);
    const enCours = lecteur('GET', '/api/wifi/snapshot', { jeton: 'j' });
    travailleur.repondre(travailleur.recues[0], json(200, { ok: true }));
    await expect(enCours).resolves.toEqual(json(200, { ok: true }));
    expect([crees, appels]).toEqual([1, []]);
  });

  it('goes through the page where no worker can be made', async () => {
    const { appels, repli } = repliTemoin();
    await transportArrierePlan(repli, null)('GET', '/api/wifi/snapshot');
    await transportArrierePlan(repli, () => {
      throw new Error('SecurityError');
    })('GET', '/api/wifi/snapshot');
    expect(appels).toEqual(['/api/wifi/snapshot', '/api/wifi/snapshot']);
  });
});
