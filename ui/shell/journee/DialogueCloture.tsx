import { useEffect, useMemo, useState } from 'react';
import type { ProfilOrganisation } from '../../../app/accounts';
import { formaterMontant } from '../../../app/format';
import { chiffresCloture, estJourValide, jourLocal, montantSaisi, type MontantParMode } from '../../../app/journee';
import { JourneeDejaCloturee } from '../../../app/store';
import { Dialogue } from '../../widgets/Dialogue';
import { ChampMontant } from './ChampMontant';
import { ROLES, useTablesJournee, type LireTables } from './donneesJournee';
import { cloturer, enregistrerRapport, lireCloture, lireClotureDe, type ClotureLue } from './servicesCloture';

export interface ProprietesCloture {
  lire: LireTables;
  utilisateur: string;
  devise: string;
  structure: Partial<ProfilOrganisation>;
  fermer: () => void;
  apresCloture: () => void;
}

function Lignes({ titre, lignes, m }: { titre: string; lignes: readonly MontantParMode[]; m: (n: number) => string }) {
  if (lignes.length === 0) return null;
  return (
    <>
      {lignes.map((l) => (
        <tr key={`${titre}-${l.mode}`}>
          <th scope="row">
            {titre} — {l.mode}
          </th>
          <td>{m(l.montant)}</td>
        </tr>
      ))}
    </>
  );
}

/** The evening cash close: the day's figures, the counted cash and its difference, closed once into the journal. */
export function DialogueCloture({ lire, utilisateur, devise, structure, fermer, apresCloture }: ProprietesCloture) {
  const [jour, definirJour] = useState(() => jourLocal(new Date()));
  const [saisie, definirSaisie] = useState('');
  const [message, definirMessage] = useState('');
  const [enCours, definirEnCours] = useState(false);
  const [cloture, definirCloture] = useState<ClotureLue | null>(null);
  const [lu, definirLu] = useState(0);
  const tables = useTablesJournee(lire, lu);
  const m = (n: number) => formaterMontant(n, devise);
  const jourValide = estJourValide(jour);
  const chiffres = useMemo(() => (tables && ROLES && jourValide ? chiffresCloture(tables, ROLES, jour) : null), [tables, jour, jourValide]);
  const comptees = montantSaisi(saisie);
  const ecart = chiffres && Number.isFinite(comptees) ? comptees - chiffres.especesAttendues : null;

  useEffect(() => {
    let actuel = true;
    definirCloture(null);
    if (!jourValide) return undefined;
    lireCloture(jour).then(
      (c) => actuel && definirCloture(c ?? null),
      () => undefined,
    );
    return () => {
      actuel = false;
    };
  }, [jour, jourValide, lu]);

  async function cloturerJournee() {
    if (!chiffres || ecart === null) return definirMessage('Saisissez les espèces comptées dans le tiroir.');
    definirEnCours(true);
    definirMessage('');
    try {
      const entree = await cloturer(chiffres, comptees, utilisateur);
      apresCloture();
      definirLu((n) => n + 1);
      const lue = await lireClotureDe(entree);
      definirMessage(lue ? `Journée clôturée. ${await enregistrerRapport(lue, structure, devise)}` : 'Journée clôturée.');
    } catch (e) {
      definirMessage(e instanceof Error ? e.message : String(e));
      if (e instanceof JourneeDejaCloturee) definirLu((n) => n + 1);
    } finally {
      definirEnCours(false);
    }
  }

  async function reimprimer() {
    if (!cloture) return;
    definirEnCours(true);
    definirMessage(await enregistrerRapport(cloture, structure, devise));
    definirEnCours(false);
  }

  return (
    <Dialogue titre="Clôture de caisse" testId="dialogue-cloture" onFermer={fermer} fermerSurFond={false} largeurMax={560} aria-busy={enCours}>
      <div className="zelvar-cloture">
        <h2 className="zelvar-dialogue-titre">Clôture de caisse</h2>
        <div className="zelvar-cloture-champs">
          <label htmlFor="champ-jour-cloture">Journée (JJ/MM/AAAA)</label>
          <input
            id="champ-jour-cloture"
            data-testid="champ-jour-cloture"
            value={jour}
            onChange={(e) => definirJour(e.target.value.trim())}
            inputMode="numeric"
            aria-invalid={!jourValide}
            aria-describedby="aide-jour-cloture"
          />
          <span id="aide-jour-cloture" className="zelvar-session-erreur">
            {jourValide ? '' : 'Saisissez une date réelle au format JJ/MM/AAAA.'}
          </span>
        </div>
        {chiffres && (
          <table data-testid="chiffres-cloture">
            <tbody>
              <Lignes titre="Ventes encaissées" lignes={chiffres.ventesParMode} m={m} />
              <tr>
                <th scope="row">Recouvrements de crédits</th>
                <td>{m(chiffres.recouvrements)}</td>
              </tr>
              <Lignes titre="Entrées de caisse" lignes={chiffres.entreesParMode} m={m} />
              <Lignes titre="Sorties de caisse" lignes={chiffres.sortiesParMode} m={m} />
              <tr>
                <th scope="row">Espèces attendues</th>
                <td data-testid="especes-attendues">{m(chiffres.especesAttendues)}</td>
              </tr>
            </tbody>
          </table>
        )}
        {cloture ? (
          <div role="status" data-testid="cloture-existante">
            <p>{new JourneeDejaCloturee(cloture.entree).message}</p>
            {cloture.modifications.length > 0 && (
              <>
                <p>
                  <strong>Modifiée après clôture</strong>
                </p>
                <ul>
                  {cloture.modifications.map((t) => (
                    <li key={t}>{t}</li>
                  ))}
                </ul>
              </>
            )}
          </div>
        ) : (
          <div className="zelvar-cloture-champs">
            <ChampMontant id="champ-especes-comptees" libelle="Espèces comptées dans le tiroir" valeur={saisie} changer={definirSaisie} />
            <p className="zelvar-cloture-ecart" data-testid="ecart-cloture" aria-live="polite">
              {ecart === null ? '' : ecart === 0 ? 'Aucun écart.' : `Écart : ${m(ecart)}`}
            </p>
          </div>
        )}
        <p role="status" data-testid="message-cloture">
          {message}
        </p>
        <div className="zelvar-dialogue-actions">
          <button type="button" className="zelvar-bouton" onClick={fermer} disabled={enCours}>
            Fermer
          </button>
          {cloture ? (
            <button type="button" className="zelvar-bouton" data-testid="btn-reimprimer-cloture" onClick={() => void reimprimer()} disabled={enCours}>
              Imprimer le rapport
            </button>
          ) : (
            <button type="button" className="zelvar-bouton zelvar-primaire" data-testid="btn-cloturer" onClick={() => void cloturerJournee()} disabled={enCours || !chiffres}>
              Clôturer la journée
            </button>
          )}
        </div>
      </div>
    </Dialogue>
  );
}
