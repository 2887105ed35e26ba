/**
 * The snapshot's downloads, made by a module Worker: its few megabytes are received and decoded
 * into text off the page's thread, which on a reload is busy loading the collaborator's code and
 * drawing the shell meanwhile. The page gets the same raw answer as from `transportFetch` and reads
 * it the usual way. Where no Worker can run, or its script could not be loaded, calls go through the
 * page's own fetch: same answers, on the page's thread. Meant for reads: a call the worker had not
 * answered when it stopped is sent again from the page.
 */

import type { ReponseBrute } from './reponse';
import { transportFetch, type OptionsRequete, type Transport } from './service';

export interface DemandeLecture {
  numero: number;
  methode: 'GET' | 'POST';
  chemin: string;
  options?: OptionsRequete;
}

export interface ReponseLecture {
  numero: number;
  reponse: ReponseBrute;
}

interface Attente {
  demande: DemandeLecture;
  repondre(r: ReponseBrute): void;
}

/** What the reader needs of a worker. */
export type TravailleurLecture = Pick<Worker, 'postMessage' | 'terminate' | 'addEventListener'>;

const creerWorker =
  typeof Worker === 'undefined'
    ? null
    : () => new Worker(new URL('./lecture.worker.ts', import.meta.url), { type: 'module', name: 'lecture-wifi' });

/** A transport whose worker can also be started ahead of its first call. */
export type LecteurArrierePlan = Transport & { demarrer(): void };

export function transportArrierePlan(repli: Transport = transportFetch(), creer: (() => TravailleurLecture) | null = creerWorker): LecteurArrierePlan {
  let worker: TravailleurLecture | null = null;
  let horsService = creer === null;
  let numero = 0;
  const attentes = new Map<number, Attente>();

  const viaLaPage = ({ methode, chemin, options }: DemandeLecture) => repli(methode, chemin, options);

  /** The worker could not start or stopped: what it was asked goes through the page instead. */
  const abandonner = () => {
    horsService = true;
    worker?.terminate();
    worker = null;
    const restantes = [...attentes.values()];
    attentes.clear();
    for (const a of restantes) void viaLaPage(a.demande).then(a.repondre);
  };

  const obtenir = (): TravailleurLecture | null => {
    if (worker || horsService || !creer) return worker;
    try {
      worker = creer();
    } catch {
      horsService = true;
      return null;
    }
    worker.addEventListener('message', (ev) => {
      const { data } = ev as MessageEvent<ReponseLecture>;
      const attente = attentes.get(data.numero);
      attentes.delete(data.numero);
      attente?.repondre(data.reponse);
    });
    worker.addEventListener('error', (ev) => {
      ev.preventDefault();
      abandonner();
    });
    // An answer that could not be copied to the page cannot be told from the others.
    worker.addEventListener('messageerror', abandonner);
    return worker;
  };

  const transport: Transport = (methode, chemin, options) => {
    const demande: DemandeLecture = { numero: ++numero, methode, chemin, options };
    const w = obtenir();
    if (!w) return viaLaPage(demande);
    return new Promise<ReponseBrute>((repondre) => {
      attentes.set(demande.numero, { demande, repondre });
      w.postMessage(demande);
    });
  };
  return Object.assign(transport, { demarrer: () => void obtenir() });
}

let lecteur: LecteurArrierePlan | null = null;

/** The page's one reader: its worker starts at the first download (or `demarrer`) and serves the later ones. */
export function lecteurInstantane(): LecteurArrierePlan {
  return (lecteur ??= transportArrierePlan());
}
