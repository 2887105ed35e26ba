import { useCallback, useMemo, useState } from 'react';
import type { ProfilOrganisation } from '../../../app/accounts';
import { MODES_PAIEMENT } from '../../../app/definitions/communs';
import { formaterMontant, formaterNombre } from '../../../app/format';
import { ouvrirWhatsApp } from '../../../app/hote/hote';
import {
  ACTION_RELANCE,
  ecrituresReglement,
  grouperParPartie,
  jourLocal,
  messageRelance,
  nombreDocuments,
  montantSaisi,
  PaiementRefuse,
  tablesRetenues,
  texte,
  type GenrePartie,
  type Partie,
} from '../../../app/journee';
import { ajouterJournal, enregistrerEnsemble } from '../../../app/store';
import { Dialogue } from '../../widgets/Dialogue';
import { ChampMontant } from './ChampMontant';
import { ROLES, TABLES, numeroPieceCaisse, useTablesJournee, type LireTables } from './donneesJournee';
import { enregistrerReleve } from './releveCompte';
import './journee.css';

export interface ProprietesReglements {
  genre: GenrePartie;
  lire: LireTables;
  /** Changes after every write of this screen and with the home counts. */
  signal: unknown;
  utilisateur: string;
  devise: string;
  organisation: string;
  /** The profile the A4 statements are headed with. */
  structure: Partial<ProfilOrganisation>;
  peutEcrire: boolean;
  /** After a payment was written (home counts, the collaborators' snapshot). */
  apresEcriture: () => void;
}

const TEXTES = {
  clients: { titre: 'Crédits clients', testId: 'ecran-credits', vide: 'Aucun client ne doit d’argent à la boutique.', action: 'Encaisser', partie: 'Client', documents: 'Factures' },
  fournisseurs: { titre: 'Dettes fournisseurs', testId: 'ecran-dettes', vide: 'La boutique ne doit rien à ses fournisseurs.', action: 'Payer', partie: 'Fournisseur', documents: 'Bons d’achat' },
} as const;

/** Who owes the shop (or whom it owes): one row per party, a reminder and a payment spread over the oldest documents. */
export function EcranReglements({ genre, lire, signal, utilisateur, devise, organisation, structure, peutEcrire, apresEcriture }: ProprietesReglements) {
  const [ecritures, definirEcritures] = useState(0);
  const tables = useTablesJournee(lire, `${String(signal)}-${ecritures}`);
  const [message, definirMessage] = useState('');
  const [ouverte, definirOuverte] = useState<string | null>(null);
  const [paiement, definirPaiement] = useState<Partie | null>(null);
  const t = TEXTES[genre];
  const role = genre === 'clients' ? ROLES?.ventes : ROLES?.achats;
  const parties = useMemo(() => {
    if (!tables || !ROLES || !role) return null;
    const r = tablesRetenues(tables, ROLES);
    return grouperParPartie(genre === 'clients' ? r.ventes : r.achats, role);
  }, [tables, genre, role]);
  const m = useCallback((n: number) => formaterMontant(n, devise), [devise]);
  if (!ROLES || !role) return null;

  async function relancer(p: Partie) {
    if (!ROLES) return;
    const texteMessage = messageRelance(p, ROLES, organisation, m);
    const r = await ouvrirWhatsApp(texteMessage, null);
    definirMessage(r.message);
    if (r.ok) {
      try {
        await ajouterJournal(utilisateur, ACTION_RELANCE, p.nom, `montant=${p.reste};factures=${p.ouverts.length}`);
      } catch (e) {
        definirMessage(`Relance envoyée, mais non journalisée : ${e instanceof Error ? e.message : String(e)}`);
      }
    }
  }

  return (
    <section className="zelvar-reglements" data-testid={t.testId} aria-labelledby={`titre-${t.testId}`}>
      <h2 id={`titre-${t.testId}`}>{t.titre}</h2>
      {message && (
        <div className="zelvar-card zelvar-message" role="status" data-testid="message-reglements">
          <span>{message}</span>{' '}
          <button type="button" className="zelvar-bouton" aria-label="Fermer le message" onClick={() => definirMessage('')}>
            Fermer
          </button>
        </div>
      )}
      {parties === null ? (
        <p>Chargement des données locales...</p>
      ) : parties.length === 0 ? (
        <p>{t.vide}</p>
      ) : (
        <div className="zelvar-card">
          <table>
            <thead>
              <tr>
                <th scope="col">{t.partie}</th>
                <th scope="col" className="zelvar-montant">
                  Reste dû
                </th>
                <th scope="col">{t.documents}</th>
                <th scope="col">Plus ancienne</th>
                <th scope="col">Actions</th>
              </tr>
            </thead>
            <tbody>
              {parties.map((p, i) => (
                <tr key={p.cle} data-testid={`ligne-partie-${i + 1}`}>
                  <td>
                    <button type="button" className="zelvar-lien" aria-expanded={ouverte === p.cle} onClick={() => definirOuverte(ouverte === p.cle ? null : p.cle)}>
                      {p.nom}
                    </button>
                    {ouverte === p.cle && (
                      <ul className="zelvar-reglements-factures">
                        {p.ouverts.map((f) => (
                          <li key={String(f.id)}>
                            {texte(f[role.numero])} · {texte(f[role.date])} · {m(Number(f[role.reste]) || 0)}
                          </li>
                        ))}
                      </ul>
                    )}
                  </td>
                  <td className="zelvar-montant" data-libelle="Reste dû">
                    {m(p.reste)}
                  </td>
                  <td data-libelle={t.documents}>{formaterNombre(nombreDocuments(p, role.numero))}</td>
                  <td data-libelle="Plus ancienne">{p.plusAncienne}</td>
                  <td>
                    <div className="zelvar-reglements-actions">
                      {genre === 'clients' && (
                        <button type="button" className="zelvar-bouton" data-testid={`relance-whatsapp-${i + 1}`} onClick={() => void relancer(p)}>
                          Relancer sur WhatsApp
                        </button>
                      )}
                      <button
                        type="button"
                        className="zelvar-bouton"
                        data-testid={`releve-${i + 1}`}
                        onClick={() => {
                          definirMessage('Relevé PDF en préparation…');
                          void enregistrerReleve(genre, p, ROLES!, structure, devise).then(definirMessage);
                        }}
                      >
                        Relevé PDF
                      </button>
                      {peutEcrire && (
                        <button
                          type="button"
                          className="zelvar-bouton zelvar-primaire"
                          data-testid={genre === 'clients' ? `encaisser-credit-${i + 1}` : `payer-dette-${i + 1}`}
                          onClick={() => definirPaiement(p)}
                        >
                          {t.action}
                        </button>
                      )}
                    </div>
                  </td>
                </tr>
              ))}
            </tbody>
          </table>
        </div>
      )}
      {paiement && (
        <DialoguePaiement
          genre={genre}
          partie={paiement}
          montant={m}
          fermer={() => definirPaiement(null)}
          confirmer={async (somme, mode) => {
            if (!ROLES || !TABLES) return;
            const ecrits = ecrituresReglement({ genre, partie: paiement, somme, mode, jour: jourLocal(new Date()), numeroPiece: numeroPieceCaisse() }, ROLES, TABLES);
            await enregistrerEnsemble(ecrits, utilisateur, `${genre === 'clients' ? 'Recouvrement' : 'Règlement'} ${paiement.nom}`);
            definirPaiement(null);
            const n = new Set(ecrits.slice(0, -1).map((e) => texte(e.fiche[role.numero]) || String(e.fiche.id))).size;
            definirMessage(`${m(somme)} ${genre === 'clients' ? 'encaissés' : 'payés'} — ${paiement.nom} (${n} document${n > 1 ? 's' : ''}).`);
            definirEcritures((n) => n + 1);
            apresEcriture();
          }}
        />
      )}
    </section>
  );
}

function DialoguePaiement({
  genre,
  partie,
  montant,
  fermer,
  confirmer,
}: {
  genre: GenrePartie;
  partie: Partie;
  montant: (n: number) => string;
  fermer: () => void;
  confirmer: (somme: number, mode: string) => Promise<void>;
}) {
  const [saisie, definirSaisie] = useState(String(partie.reste));
  const [mode, definirMode] = useState<string>(MODES_PAIEMENT[0]);
  const [erreur, definirErreur] = useState('');
  const [enCours, definirEnCours] = useState(false);
  const titre = genre === 'clients' ? `Encaisser — ${partie.nom}` : `Payer — ${partie.nom}`;
  async function valider() {
    const somme = montantSaisi(saisie);
    if (!Number.isFinite(somme) || somme <= 0) return definirErreur('Saisissez un montant supérieur à 0.');
    if (somme > partie.reste) return definirErreur(`Le montant dépasse ce qui reste dû (${montant(partie.reste)}).`);
    definirEnCours(true);
    definirErreur('');
    try {
      await confirmer(somme, mode);
    } catch (e) {
      definirErreur(e instanceof PaiementRefuse || e instanceof Error ? e.message : String(e));
      definirEnCours(false);
    }
  }
  return (
    <Dialogue titre={titre} testId="dialogue-paiement" onFermer={fermer} fermerSurFond={!enCours}>
      <h2 className="zelvar-dialogue-titre">{titre}</h2>
      <p>Reste dû : {montant(partie.reste)}, réparti sur les documents les plus anciens d’abord.</p>
      <div className="zelvar-cloture-champs">
        <ChampMontant id="champ-montant-encaisse" libelle="Montant" valeur={saisie} changer={definirSaisie} erreur={{ id: 'erreur-paiement', present: erreur !== '' }} />
        <label htmlFor="champ-mode-encaisse">Mode de paiement</label>
        <select id="champ-mode-encaisse" data-testid="champ-mode-encaisse" value={mode} onChange={(e) => definirMode(e.target.value)}>
          {MODES_PAIEMENT.map((x) => (
            <option key={x}>{x}</option>
          ))}
        </select>
      </div>
      <p id="erreur-paiement" className="zelvar-session-erreur" role="alert">
        {erreur}
      </p>
      <div className="zelvar-dialogue-actions">
        <button type="button" className="zelvar-bouton" onClick={fermer} disabled={enCours}>
          Annuler
        </button>
        <button type="button" className="zelvar-bouton zelvar-primaire" data-testid="btn-confirmer-encaissement" disabled={enCours} onClick={() => void valider()}>
          {genre === 'clients' ? 'Confirmer l’encaissement' : 'Confirmer le paiement'}
        </button>
      </div>
    </Dialogue>
  );
}
