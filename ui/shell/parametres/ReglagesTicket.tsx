import { useEffect, useState } from 'react';
import { estDansHoteBureau, listerImprimantes, type ImprimanteSysteme } from '../../../app/hote/hote';
import { ecrirePreferencesTicket, LARGEURS_TICKET, lirePreferencesTicket, type PreferencesTicket } from '../../../documents';

/**
 * This computer's till receipts: the paper width, and in the window the printer receipts go to
 * without a dialog ("Toujours demander" opens the system's print dialog each time).
 */
export function ReglagesTicket() {
  const [preferences, setPreferences] = useState<PreferencesTicket>(() => lirePreferencesTicket());
  const [imprimantes, setImprimantes] = useState<ImprimanteSysteme[] | null>(null);
  const fenetre = estDansHoteBureau();
  useEffect(() => {
    if (!fenetre) return;
    let actif = true;
    void listerImprimantes().then((liste) => actif && setImprimantes(liste));
    return () => {
      actif = false;
    };
  }, [fenetre]);
  const changer = (p: Partial<PreferencesTicket>) => {
    const suivantes = { ...preferences, ...p };
    setPreferences(suivantes);
    ecrirePreferencesTicket(suivantes);
  };
  // A printer chosen earlier stays offered while it is not (or not yet) listed.
  const noms = [...new Set([...(imprimantes ?? []).map((i) => i.nom), ...(preferences.imprimante ? [preferences.imprimante] : [])])];
  return (
    <div className="zelvar-grille-parametres">
      <label className="zelvar-param-champ zelvar-demi">
        <span>Largeur du ticket de caisse</span>
        <select data-testid="param-largeur-ticket" value={preferences.largeurMm} onChange={(e) => changer({ largeurMm: Number(e.target.value) as PreferencesTicket['largeurMm'] })}>
          {LARGEURS_TICKET.map((l) => (
            <option key={l} value={l}>
              {l} mm
            </option>
          ))}
        </select>
      </label>
      {fenetre && (
        <label className="zelvar-param-champ zelvar-demi">
          <span>Imprimante ticket</span>
          <select data-testid="param-imprimante-ticket" value={preferences.imprimante} onChange={(e) => changer({ imprimante: e.target.value })}>
            <option value="">Toujours demander</option>
            {noms.map((nom) => (
              <option key={nom} value={nom}>
                {nom}
                {imprimantes && !imprimantes.some((i) => i.nom === nom) ? ' (introuvable)' : ''}
              </option>
            ))}
          </select>
        </label>
      )}
    </div>
  );
}
