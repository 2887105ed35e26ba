import { useRef, useState } from 'react';
import { moduleParTable } from '../app/definitions/modules';
import { useFocusDialogue } from '../ui/widgets/useFocusDialogue';
import { entetesVersions, lignesComparaison, TEXTE_CONFLIT, TEXTE_CONFLIT_SUPPRESSION, titreConflits } from './comparaison';
import type { ChoixConflit, ConflitSync } from './conflits';
import './echange.css';

/**
 * The conflict dialog: always the first pending conflict, its fields side by side. "Reporter"
 * closes it and drops the whole queue; a choice disables every button until it is applied.
 */
export function ModaleConflitsSync({ conflits, resoudre, fermer }: {
  conflits: readonly ConflitSync[];
  resoudre: (conflit: ConflitSync, choix: ChoixConflit) => Promise<void>;
  fermer: () => void;
}) {
  const [occupe, definirOccupe] = useState(false);
  const boite = useRef<HTMLDivElement>(null);
  const conflit = conflits[0];
  useFocusDialogue(boite, conflit !== undefined);
  if (!conflit) return null;
  const module = moduleParTable(conflit.table);
  const lignes = lignesComparaison(conflit.table, conflit.local, conflit.distant);
  const [enteteLocale, enteteDistante] = entetesVersions(conflit);

  const choisir = async (choix: ChoixConflit) => {
    definirOccupe(true);
    try {
      await resoudre(conflit, choix);
    } finally {
      definirOccupe(false);
    }
  };

  return (
    <div className="zelvar-fond-modal">
      <div
        ref={boite}
        tabIndex={-1}
        className="zelvar-modal zelvar-modal-conflits"
        role="dialog"
        aria-modal="true"
        aria-label="Résolution de conflit de synchronisation"
        aria-busy={occupe}
        data-testid="modal-conflits-sync"
      >
        <div className="zelvar-conflit-entete">
          <div>
            <h2 data-testid="titre-conflits">{titreConflits(conflits.length)}</h2>
            <div>
              Module : {module?.nom ?? conflit.table} · Fiche {conflit.id.slice(0, 12)}
              <span className="zelvar-conflit-badge">
                {conflit.source === 'wifi' ? 'Conflit Wi-Fi (HTTP 409)' : 'Conflit paquet local (.json)'}
              </span>
            </div>
          </div>
          <button type="button" className="zelvar-bouton" data-testid="conflit-reporter" disabled={occupe} onClick={fermer}>
            Reporter
          </button>
        </div>
        <p>{conflit.suppression ? TEXTE_CONFLIT_SUPPRESSION : TEXTE_CONFLIT}</p>
        <div className="zelvar-conflit-table-cadre">
          <table className="zelvar-conflit-table">
            <thead>
              <tr>
                <th>Champ</th>
                <th>{enteteLocale}</th>
                <th>{enteteDistante}</th>
              </tr>
            </thead>
            <tbody>
              {lignes.map((l) => (
                <tr key={l.cle} className={l.differente ? 'zelvar-conflit-diff' : undefined}>
                  <td>{l.libelle}</td>
                  <td>{l.local}</td>
                  <td>{l.distant}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
        <div className="zelvar-modal-actions">
          <button type="button" className="zelvar-bouton" data-testid="conflit-prendre-distant" disabled={occupe} onClick={() => void choisir('distant')}>
            Prendre la version distante
          </button>
          <button type="button" className="zelvar-bouton zelvar-primaire" data-testid="conflit-garder-local" disabled={occupe} onClick={() => void choisir('local')}>
            Garder ma version locale
          </button>
        </div>
      </div>
    </div>
  );
}
