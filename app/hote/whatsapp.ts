/** WhatsApp click-to-chat: the address of a prepared message, opened by the host or the browser. */
import { CONFIGURATION_HOTE } from '../definitions/configuration';
import { pontAndroid, pontHote, texteErreur } from './pont';

export interface ResultatWhatsApp {
  ok: boolean;
  url: string;
  message: string;
}

export const MESSAGE_WHATSAPP_OUVERT =
  "WhatsApp s'est ouvert avec votre message : appuyez sur Envoyer dans WhatsApp.";

// A lone half of a surrogate pair has no UTF-8 form, and encodeURIComponent throws on it.
const SURROGATE_ISOLE = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

/**
 * WhatsApp click-to-chat address: the number's digits in the path, the message in `text`. `null`
 * names no number: WhatsApp then asks whom to send it to (a customer whose number the shop lacks).
 */
export function adresseWhatsApp(
  message: string,
  telephone: string | null = CONFIGURATION_HOTE.numeroWhatsAppEditeur,
): string {
  const chiffres =
    telephone === null
      ? ''
      : String(telephone ?? '').replace(/\D/g, '') || CONFIGURATION_HOTE.numeroWhatsAppEditeur.replace(/\D/g, '');
  const texte = String(message ?? '').replace(SURROGATE_ISOLE, '\uFFFD');
  return `${CONFIGURATION_HOTE.prefixeWhatsApp}${chiffres}?text=${encodeURIComponent(texte)}`;
}

const PREFIXE_ECHEC_OUVERTURE = 'Ouverture externe impossible';

/**
 * Opens WhatsApp with a prepared message: through the host, else the Android application, else a
 * new browsing context. Never throws. In the desktop window the host's answer is the result: the
 * window ignores new browsing contexts, so a failure there is reported rather than falling back.
 */
export async function ouvrirWhatsApp(
  message: string,
  telephone: string | null = CONFIGURATION_HOTE.numeroWhatsAppEditeur,
): Promise<ResultatWhatsApp> {
  const url = adresseWhatsApp(message, telephone);
  const reussi: ResultatWhatsApp = { ok: true, url, message: MESSAGE_WHATSAPP_OUVERT };
  const hote = pontHote();
  if (hote) {
    try {
      await hote.invoke('ouvrir_url_externe', { url });
      return reussi;
    } catch (erreur) {
      const texte = texteErreur(erreur);
      return {
        ok: false,
        url,
        message: texte.startsWith(PREFIXE_ECHEC_OUVERTURE) ? texte : `${PREFIXE_ECHEC_OUVERTURE} : ${texte}`,
      };
    }
  }
  const android = pontAndroid();
  if (android) {
    try {
      android.ouvrirUrl(url);
      return reussi;
    } catch {
      // Not shown: the browser's way is tried next.
    }
  }
  try {
    window.open(url, '_blank', 'noopener,noreferrer');
  } catch {
    // A blocked pop-up is not reported either: in a browser the operation never fails.
  }
  return reussi;
}
