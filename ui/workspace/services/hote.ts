import type { EnregistrerFichier, ResultatFichier } from './csv';

/** What the workspace asks of the host: saving a file, opening WhatsApp, Base64 of a text. */
export interface OperationsHote {
  enregistrerFichier: EnregistrerFichier;
  ouvrirWhatsApp: (message: string) => Promise<{ ok: boolean; message: string }>;
  texteEnBase64: (texte: string) => string;
}

// PROVISOIRE: replaced by the page-side host wrappers as soon as they are available.
function texteEnBase64(texte: string): string {
  const octets = new TextEncoder().encode(texte);
  let binaire = '';
  for (let i = 0; i < octets.length; i += 32768) binaire += String.fromCharCode(...octets.subarray(i, i + 32768));
  return btoa(binaire);
}

async function enregistrerFichier(nom: string, type: string, base64: string): Promise<ResultatFichier> {
  try {
    const binaire = atob(base64);
    const octets = Uint8Array.from(binaire, (c) => c.charCodeAt(0));
    const url = URL.createObjectURL(new Blob([octets], { type }));
    const lien = document.createElement('a');
    lien.href = url;
    lien.download = nom;
    document.body.appendChild(lien);
    lien.click();
    lien.remove();
    setTimeout(() => URL.revokeObjectURL(url), 1500);
    return { ok: true, chemin: nom, message: `Fichier « ${nom} » téléchargé.` };
  } catch (e) {
    return { ok: false, message: `Échec du téléchargement : ${e instanceof Error ? e.message : String(e)}` };
  }
}

async function ouvrirWhatsApp(message: string): Promise<{ ok: boolean; message: string }> {
  window.open(`https://wa.me/?text=${encodeURIComponent(message)}`, '_blank', 'noopener,noreferrer');
  return { ok: true, message: '' };
}

export const HOTE_PAR_DEFAUT: OperationsHote = { enregistrerFichier, ouvrirWhatsApp, texteEnBase64 };
