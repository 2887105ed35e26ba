/** Worker body: the service's calls made from here, each answered with the raw answer (status, type, text). */

import type { DemandeLecture, ReponseLecture } from './lectureArrierePlan';
import { transportFetch } from './service';

const transport = transportFetch();

addEventListener('message', async (ev: MessageEvent<DemandeLecture>) => {
  const { numero, methode, chemin, options } = ev.data;
  postMessage({ numero, reponse: await transport(methode, chemin, options) } satisfies ReponseLecture);
});
