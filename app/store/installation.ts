import { base } from './base';
import { executer } from './erreurs';
import { nouvelUuid } from './uuid';

/** The meta key of this installation's identifier (the name sync packages have always used). */
export const CLE_INSTALLATION = 'appareil_emetteur';

/**
 * This installation's identifier: a random UUID made on first use and kept. Sync packages name
 * their sender with it, and the LAN service its owner, so a phone replays its queue only there.
 * Read and made in one transaction: two first uses at once keep the same one.
 */
export function identifiantInstallation(): Promise<string> {
  return executer(() => {
    const db = base();
    return db.transaction('rw', db.meta, async () => {
      const connu = (await db.meta.get(CLE_INSTALLATION))?.valeur;
      if (typeof connu === 'string' && connu !== '') return connu;
      const nouveau = nouvelUuid();
      await db.meta.put({ cle: CLE_INSTALLATION, valeur: nouveau });
      return nouveau;
    });
  });
}
