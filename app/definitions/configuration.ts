/**
 * Settings of this installation for reaching the outside world. The desktop host reads
 * `prefixeWhatsApp` from this file at build time (host/CMakeLists.txt): keep it on one line.
 */
export const CONFIGURATION_HOTE = Object.freeze({
  /** WhatsApp click-to-chat address form: number in the path, text in `?text=`. */
  prefixeWhatsApp: 'https://wa.me/',
  /** The publisher's WhatsApp number, used when a message names no recipient (digits only). */
  numeroWhatsAppEditeur: '22500000000',
});
