/**
 * The PDF worker: loads the engine and its fonts once, builds module document descriptions from
 * their requests and renders them, off the page's thread. Started on the first document and kept.
 */
import pdfMake from 'pdfmake/build/pdfmake';
import vfs from 'pdfmake/build/vfs_fonts';
import { construireDescriptionTitre, imagesTitrePretes } from '../titres/description';
import { construireDescription, type DescriptionDocument } from './description';
import { enPngReduit, preparerImages } from './imagesPdf';
import { choisirPolice } from './polices';
import { creerAssemblage, type DemandeRendu, type MessageDuMoteur, type MessagePreparation, type MessageVersMoteur } from './protocole';
import { REQUETE_PREPARATION } from './preparation';

const POLICE = choisirPolice(Object.keys(vfs));
const POLICES = { [POLICE.famille]: { ...POLICE.fichiers } };
/** Images without a box of their own are kept within this size, in points. */
const BOITE_LIBRE: [number, number] = [400, 400];
const INTERVALLE_PROGRESSION_MS = 200;

const envoyer = (m: MessageDuMoteur) => (self as unknown as Worker).postMessage(m);

async function description(demande: DemandeRendu, signaler: (part: number) => void): Promise<DescriptionDocument> {
  if ('requete' in demande) {
    const images = await preparerImages(demande.requete.structure ?? {});
    // Layout counts for the first 70 %, writing the file for the rest.
    return construireDescription(demande.requete, { police: POLICE.famille, images, surLigne: (faites, total) => signaler((0.7 * faites) / Math.max(1, total)) });
  }
  if ('titre' in demande) {
    return construireDescriptionTitre(demande.titre, await imagesTitrePretes(demande.images, enPngReduit), POLICE.famille);
  }
  const d = demande.description;
  const images: Record<string, string> = {};
  for (const [nom, url] of Object.entries(d.images ?? {})) {
    const png = await enPngReduit(url, demande.boitesImages?.[nom] ?? BOITE_LIBRE);
    if (png) images[nom] = png;
  }
  return { ...d, images, defaultStyle: { font: POLICE.famille, ...(d.defaultStyle as object | undefined) } };
}

/**
 * The engine throws texts as well as errors; its stream reports failures as events. The file goes
 * back as a Blob: posting one passes a handle, so the page neither copies nor decodes the bytes.
 */
function rendre(d: DescriptionDocument, signaler: (part: number) => void): Promise<Blob> {
  return new Promise((resolu, rejete) => {
    try {
      const flux = pdfMake.createPdf(d, undefined, POLICES, vfs).getStream({ progressCallback: (p) => signaler(0.7 + 0.3 * p) });
      const morceaux: Uint8Array[] = [];
      flux.on('data', (m) => morceaux.push(m));
      flux.on('error', (e) => rejete(e));
      flux.on('end', () => resolu(new Blob(morceaux as BlobPart[], { type: 'application/pdf' })));
      flux.end();
    } catch (e) {
      rejete(e);
    }
  });
}

function texteErreur(e: unknown): string {
  return e instanceof Error ? e.message || String(e) : String(e);
}

const TOURS_PREPARATION = 4;
/** The first round waits this long: a click that follows the intent at once finds the engine free. */
const ATTENTE_PREPARATION_MS = 100;

/** Set once a document has started or the preparation has ended: nothing is left to prepare. */
let pret = false;

/**
 * Each round runs after the messages already waiting, so a document asked for meanwhile is never
 * kept waiting for more than the round in progress; it ends the preparation.
 */
function preparer(tour = 0) {
  setTimeout(async () => {
    if (pret) return;
    try {
      await rendre(await description({ requete: REQUETE_PREPARATION }, () => {}), () => {});
    } catch {
      // Nothing was asked for: a real document reports its own failure.
      pret = true;
    }
    if (tour + 1 < TOURS_PREPARATION) preparer(tour + 1);
    else pret = true;
  }, tour === 0 ? ATTENTE_PREPARATION_MS : 0);
}

const recevoir = creerAssemblage();

self.onmessage = async (evenement: MessageEvent<MessageVersMoteur | MessagePreparation>) => {
  if ('preparer' in evenement.data) {
    preparer();
    return;
  }
  pret = true;
  const id = evenement.data.id;
  const demande = recevoir(evenement.data);
  if (!demande) return;
  let dernier = 0;
  const signaler = (part: number) => {
    const maintenant = Date.now();
    if (maintenant - dernier < INTERVALLE_PROGRESSION_MS) return;
    dernier = maintenant;
    envoyer({ id, type: 'progression', part: Math.min(1, Math.max(0, part)) });
  };
  try {
    const pdf = await rendre(await description(demande, signaler), signaler);
    envoyer({ id, type: 'fin', pdf });
  } catch (e) {
    envoyer({ id, type: 'erreur', message: texteErreur(e) });
  }
};
