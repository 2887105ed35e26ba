import { useEffect, useState } from 'react';
import { MODULES, moduleParTable } from '../../../app/definitions';
import { mouvementsDuStock, type MouvementStock } from '../../../app/lignes';
import { auteursCibles } from '../../../app/store';
import type { AccesDonnees } from '../services/acces';
import type { Fiche, ModuleEspace } from '../types';

/** The owner's journal names who wrote each line; a collaborator's page has no journal. */
export const auteursJournal = auteursCibles;

/** "Mouvements" of a stock record, newest first: the sales and purchases that name it. */
export function MouvementsStock({
  module,
  fiche,
  acces,
  signal,
  auteurs,
}: {
  module: ModuleEspace;
  fiche: Fiche;
  acces: AccesDonnees;
  /** Changes when the workspace reloaded: the movements are read again. */
  signal: unknown;
  auteurs?: (cibles: readonly string[]) => Promise<Map<string, string>>;
}) {
  const [mouvements, setMouvements] = useState<(MouvementStock & { auteur: string })[] | null>(null);
  useEffect(() => {
    let actif = true;
    void (async () => {
      try {
        const stocks = await acces.lire(module.table);
        const sources = [];
        for (const m of MODULES) {
          const l = m.lignes;
          if (l?.mouvement?.table !== module.table) continue;
          const champ = m.champs.find((c) => c.cle === l.reference);
          const referenceModule = champ?.reference ? moduleParTable(champ.reference) : undefined;
          if (!referenceModule) continue;
          const references = referenceModule.table === module.table ? stocks : await acces.lire(referenceModule.table);
          sources.push({ module: m, fiches: await acces.lire(m.table), references, referenceModule });
        }
        const liste = mouvementsDuStock(fiche, sources, module, stocks);
        const noms = auteurs ? await auteurs(liste.map((x) => `${x.table}:${x.id}`)).catch(() => new Map<string, string>()) : new Map<string, string>();
        if (actif) setMouvements(liste.map((x) => ({ ...x, auteur: noms.get(`${x.table}:${x.id}`) ?? '—' })));
      } catch {
        if (actif) setMouvements([]);
      }
    })();
    return () => {
      actif = false;
    };
  }, [acces, module, fiche, signal, auteurs]);

  return (
    <section className="zelvar-card zelvar-fiche zelvar-mouvements" data-testid="mouvements-stock" aria-labelledby="titre-mouvements">
      <h3 id="titre-mouvements">Mouvements</h3>
      {mouvements === null ? (
        <p className="zelvar-muet">Chargement…</p>
      ) : mouvements.length === 0 ? (
        <p className="zelvar-muet">Aucune vente ni livraison ne nomme ce stock.</p>
      ) : (
        <table>
          <thead>
            <tr>
              <th scope="col">Date</th>
              <th scope="col">Document</th>
              <th scope="col" className="zelvar-nombre">Quantité</th>
              <th scope="col">Auteur</th>
            </tr>
          </thead>
          <tbody>
            {mouvements.map((m) => (
              <tr key={`${m.table}:${m.id}`} data-testid="mouvement-stock">
                <td>{m.date}</td>
                <td>{m.numero}</td>
                <td className="zelvar-nombre">{m.quantite > 0 ? `+${m.quantite}` : `\u2212${Math.abs(m.quantite)}`}</td>
                <td>{m.auteur}</td>
              </tr>
            ))}
          </tbody>
        </table>
      )}
    </section>
  );
}
