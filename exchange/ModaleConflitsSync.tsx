import { useState } from 'react';
import { moduleParTable } from '../app/definitions/modules';
import { Dialogue } from '../ui/widgets/Dialogue';
import { entetesVersions, lignesComparaison, TEXTE_CONFLIT, TEXTE_CONFLIT_SUPPRESSION, titreConflits } from './comparaison';
import type { ChoixConflit, ConflitSync } from './conflits';
import './echange.css';

/**
 * The conflict dialog: always the first pending conflict, its fields side by side. "Reporter"
 * (and back, or Escape) closes it and drops the whole queue; a choice disables every button until
 * it is applied. It opens on the box itself, so that no stray Enter chooses, and a press beside
 * it does nothing.
 */
export function ModaleConflitsSync({ conflits, resoudre, fermer }: {
  conflits: readonly ConflitSync[];
  resoudre: (conflit: ConflitSync, choix: ChoixConflit) => Promise<void>;
  fermer: () => void;
}) {
  const [occupe, definirOccupe] = useState(false);
  const conflit = conflits[0];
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
    <Dialogue
      titre="Résolution de conflit de synchronisation"
      testId="modal-conflits-sync"
      onFermer={fermer}
      fermerSurFond={false}
      focusSurBoite
      largeurMax={680}
      className="zelvar-modal-conflits"
      aria-busy={occupe}
    >
      <div className="zelvar-conflit-entete">
        <div>
          <h2 className="zelvar-dialogue-titre" data-testid="titre-conflits">{titreConflits(conflits.length)}</h2>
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
      <div className="zelvar-dialogue-actions">
        <button type="button" className="zelvar-bouton" data-testid="conflit-prendre-distant" disabled={occupe} onClick={() => void choisir('distant')}>
          Prendre la version distante
        </button>
        <button type="button" className="zelvar-bouton zelvar-primaire" data-testid="conflit-garder-local" disabled={occupe} onClick={() => void choisir('local')}>
          Garder ma version locale
        </button>
      </div>
    </Dialogue>
  );
}
