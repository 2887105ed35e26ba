/**
 * Rendering PDFs: the one entry point of the page. The engine and its fonts live in a module
 * worker started on the first document; documents are rendered one after the other. The worker
 * holds tens of MB (engine, fonts, the last document's buffers): it is ended once no document has
 * been asked for REPOS_MOTEUR_MS, and the next document starts a new one.
 *
 *   const r = await rendrePdf({ requete }, (part) => …);   // or { description } (data only)
 *   if (r.ok) r.pdf (a Blob) else r.message
 */
import { decouper, type DemandeRendu, type MessageDuMoteur, type MessagePreparation } from './protocole';

export type { DemandeRendu } from './protocole';
export type ResultatRendu = { ok: true; pdf: Blob } | { ok: false; message: string };

interface Attente {
  resoudre: (r: ResultatRendu) => void;
  progression?: (part: number) => void;
}

/** Quiet time after which the worker is ended: longer than the pauses between documents of a session. */
export const REPOS_MOTEUR_MS = 10_000;

let moteur: Worker | null = null;
/** The running worker was asked to get ready. */
let prepare = false;
let prochainId = 1;
const attentes = new Map<number, Attente>();
let minuterieRepos: ReturnType<typeof setTimeout> | undefined;

function arreterMoteur() {
  clearTimeout(minuterieRepos);
  minuterieRepos = undefined;
  moteur?.terminate();
  moteur = null;
  prepare = false;
}

/** (Re)starts the quiet-time count while nothing is pending; any use stops it. */
function surveillerRepos() {
  clearTimeout(minuterieRepos);
  minuterieRepos = moteur && attentes.size === 0 ? setTimeout(arreterMoteur, REPOS_MOTEUR_MS) : undefined;
}

/** A worker that failed to start is dropped with every pending document: the next one tries again. */
function abandonner(message: string) {
  arreterMoteur();
  for (const a of attentes.values()) a.resoudre({ ok: false, message });
  attentes.clear();
}

function demarrer(): Worker {
  if (moteur) return moteur;
  const w = new Worker(new URL('./moteur.worker.ts', import.meta.url), { type: 'module', name: 'moteur-pdf' });
  w.onmessage = (e: MessageEvent<MessageDuMoteur>) => {
    const m = e.data;
    const a = attentes.get(m.id);
    if (!a) return;
    if (m.type === 'progression') {
      a.progression?.(m.part);
      return;
    }
    attentes.delete(m.id);
    surveillerRepos();
    a.resoudre(m.type === 'fin' ? { ok: true, pdf: m.pdf } : { ok: false, message: m.message });
  };
  w.onerror = (e) => {
    e.preventDefault();
    abandonner(e.message || 'moteur PDF indisponible');
  };
  w.onmessageerror = () => abandonner('message illisible du moteur PDF');
  moteur = w;
  return w;
}

/**
 * Starts the engine ahead of a likely document (the user has shown PDF buttons: a selection, a
 * record sheet, a hovered document button): it loads and warms up while the user chooses. Once per
 * worker; a failed start is dropped silently and the document itself will report it.
 */
export function preparerMoteur(): void {
  if (prepare) return;
  try {
    demarrer().postMessage({ preparer: true } satisfies MessagePreparation);
    prepare = true;
    surveillerRepos();
  } catch {
    // No worker here: the document's own request reports the failure.
  }
}

/** Renders one document; failures of the engine come back as { ok: false, message }. */
export function rendrePdf(demande: DemandeRendu, progression?: (part: number) => void): Promise<ResultatRendu> {
  return new Promise((resoudre) => {
    let w: Worker;
    try {
      w = demarrer();
    } catch (e) {
      resoudre({ ok: false, message: e instanceof Error ? e.message : String(e) });
      return;
    }
    const id = prochainId++;
    attentes.set(id, { resoudre, progression });
    surveillerRepos();
    envoyer(w, id, demande).catch((e) => {
      attentes.delete(id);
      surveillerRepos();
      resoudre({ ok: false, message: e instanceof Error ? e.message : String(e) });
    });
  });
}

/** A long list goes in slices of rows, the page answering between them; anything else in one message. */
async function envoyer(w: Worker, id: number, demande: DemandeRendu): Promise<void> {
  const messages = decouper(id, demande);
  for (const [i, m] of messages.entries()) {
    if (i > 0) {
      await new Promise((suite) => setTimeout(suite, 0));
      // The worker was dropped meanwhile (its pending documents are answered): nothing more to send.
      if (!attentes.has(id)) return;
    }
    w.postMessage(m);
  }
}
