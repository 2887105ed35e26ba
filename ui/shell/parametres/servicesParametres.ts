import { CLE_PROFIL, type ProfilOrganisation } from '../../../app/accounts';
import { ajouterJournal, base } from '../../../app/store';
import { MESSAGES_PARAMETRES, estDataUrlImage, refusFichierImage } from './reglesParametres';

/** Stores the profile as the "structure" record and journals it in the same transaction. */
export async function enregistrerProfilOrganisation(profil: ProfilOrganisation, utilisateur: string): Promise<void> {
  const db = base();
  await db.transaction('rw', [db.parametres, db.journal], async () => {
    await db.parametres.put({ cle: CLE_PROFIL, valeur: profil });
    await ajouterJournal(utilisateur, 'MAJ_PARAMETRES', CLE_PROFIL, profil.nomOrganisme);
  });
}

export type LectureImage = { ok: true; dataUrl: string } | { ok: false; message: string };

function lireCommeDataUrl(fichier: Blob): Promise<string> {
  return new Promise((resolve, reject) => {
    const lecteur = new FileReader();
    lecteur.onload = () => (typeof lecteur.result === 'string' ? resolve(lecteur.result) : reject(new Error('lecture')));
    lecteur.onerror = () => reject(lecteur.error ?? new Error('lecture'));
    lecteur.readAsDataURL(fichier);
  });
}

/** A file whose name says image but whose bytes are not one is refused: the page decodes it before storing. */
function seDecode(dataUrl: string): Promise<boolean> {
  if (typeof Image === 'undefined') return Promise.resolve(true);
  return new Promise((resolve) => {
    const image = new Image();
    image.onload = () => resolve(image.naturalWidth > 0 && image.naturalHeight > 0);
    image.onerror = () => resolve(false);
    image.src = dataUrl;
  });
}

/** Reads a chosen file whole as a data URL, or says why it cannot be used. */
export async function lireFichierImage(fichier: File): Promise<LectureImage> {
  const refus = refusFichierImage(fichier);
  if (refus) return { ok: false, message: refus };
  try {
    const dataUrl = await lireCommeDataUrl(fichier);
    if (!estDataUrlImage(dataUrl) || !(await seDecode(dataUrl))) return { ok: false, message: MESSAGES_PARAMETRES.imageIllisible };
    return { ok: true, dataUrl };
  } catch {
    return { ok: false, message: MESSAGES_PARAMETRES.imageIllisible };
  }
}
