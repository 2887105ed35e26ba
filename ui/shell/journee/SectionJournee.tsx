import { useMemo, useState } from 'react';
import { chiffresDuJour, jourEnLettres, jourLocal, serieJours, tablesRetenues, texte, type TablesJournee } from '../../../app/journee';
import { formaterMontant, formaterNombre } from '../../../app/format';
import { Graphique30Jours } from './Graphique30Jours';
import { MODULES } from '../../../app/definitions';
import { ROLES } from './donneesJournee';
import './journee.css';

export interface ProprietesSectionJournee {
  tables: TablesJournee | null;
  devise: string;
  /** Opens one record in its module. */
  ouvrirFiche: (moduleId: string, id: string) => void;
  /** Absent where the screen is not offered (a collaborator page). */
  ouvrirCredits?: () => void;
  ouvrirDettes?: () => void;
  /** Only for the roles that close the day. */
  ouvrirCloture?: () => void;
  /** Changes made to today's records after its close, from the journal. */
  modifieeApresCloture?: readonly string[];
}

function Carte({ libelle, valeur, testId, detail, onClick }: { libelle: string; valeur: string; testId: string; detail?: string; onClick?: () => void }) {
  const contenu = (
    <>
      <span className="zelvar-indicateur-libelle">{libelle}</span>
      <strong className="zelvar-indicateur-valeur" data-testid={testId}>
        {valeur}
      </strong>
      {detail && <span className="zelvar-indicateur-detail">{detail}</span>}
    </>
  );
  return onClick ? (
    <button type="button" className="zelvar-card zelvar-indicateur zelvar-indicateur-lien" onClick={onClick}>
      {contenu}
    </button>
  ) : (
    <div className="zelvar-card zelvar-indicateur">{contenu}</div>
  );
}

/** The home screen's day: takings by payment mode, who owes and is owed, stock alerts, the last 30 days. */
export function SectionJournee({ tables, devise, ouvrirFiche, ouvrirCredits, ouvrirDettes, ouvrirCloture, modifieeApresCloture }: ProprietesSectionJournee) {
  const jour = jourLocal(new Date());
  const [choisi, definirChoisi] = useState<string | null>(null);
  const calcul = useMemo(() => (tables && ROLES ? { chiffres: chiffresDuJour(tables, ROLES, jour), serie: serieJours(tables, ROLES, jour) } : null), [tables, jour]);
  if (!ROLES) return null;
  const roles = ROLES;
  const m = (n: number) => formaterMontant(n, devise);
  const v = roles.ventes;
  const stock = MODULES.find((m) => m.stock);
  const c = calcul?.chiffres;
  const attente = '…';
  const ventesChoisies = choisi && tables ? tablesRetenues(tables, roles).ventes.filter((f) => texte(f[v.date]) === choisi) : [];
  return (
    <section className="zelvar-journee" data-testid="journee" aria-labelledby="titre-journee">
      <div className="zelvar-journee-entete">
        <h3 id="titre-journee">Aujourd'hui — {jourEnLettres(jour)}</h3>
        {ouvrirCloture && (
          <button type="button" className="zelvar-bouton zelvar-primaire" data-testid="bouton-cloture-caisse" onClick={ouvrirCloture}>
            Clôture de caisse
          </button>
        )}
      </div>
      {modifieeApresCloture && modifieeApresCloture.length > 0 && (
        <div className="zelvar-card zelvar-journee-alerte" data-testid="modifiee-apres-cloture" role="status">
          <strong>Modifiée après clôture</strong>
          <ul>
            {modifieeApresCloture.map((l) => (
              <li key={l}>{l}</li>
            ))}
          </ul>
        </div>
      )}
      <div className="zelvar-indicateurs">
        <Carte libelle="Ventes du jour" valeur={c ? m(c.ventesDuJour) : attente} testId="kpi-ventes-jour" />
        <Carte libelle="Encaissé du jour" valeur={c ? m(c.encaisseDuJour) : attente} testId="kpi-encaisse-jour" />
        <Carte
          libelle="Crédits clients"
          valeur={c ? m(c.creditsClients) : attente}
          testId="kpi-credits-clients"
          detail={c ? `${formaterNombre(c.clientsEnCredit)} client${c.clientsEnCredit > 1 ? 's' : ''}` : undefined}
          onClick={ouvrirCredits}
        />
        <Carte
          libelle="Dettes fournisseurs"
          valeur={c ? m(c.dettesFournisseurs) : attente}
          testId="kpi-dettes-fournisseurs"
          detail={c ? `${formaterNombre(c.fournisseursCreanciers)} fournisseur${c.fournisseursCreanciers > 1 ? 's' : ''}` : undefined}
          onClick={ouvrirDettes}
        />
        <Carte libelle="Solde caisse du jour" valeur={c ? m(c.soldeDuJour) : attente} testId="kpi-solde-jour" />
      </div>
      {c && c.parMode.length > 0 && (
        <ul className="zelvar-journee-modes" aria-label="Encaissé du jour par mode de paiement">
          {c.parMode.map((p, i) => (
            <li key={p.mode} data-testid={`kpi-mode-${i + 1}`}>
              {p.mode} {m(p.montant)}
            </li>
          ))}
        </ul>
      )}
      <div className="zelvar-journee-grille">
        <div className="zelvar-card zelvar-journee-alertes">
          <h4>Alertes stock</h4>
          {c && c.alertesStock.length === 0 && <p className="zelvar-journee-vide">Aucun article sous son seuil.</p>}
          <ul data-testid="liste-alertes-stock">
            {c?.alertesStock.map((f) => (
              <li key={String(f.id)}>
                <button type="button" className="zelvar-lien" onClick={() => stock && ouvrirFiche(stock.id, String(f.id))}>
                  {texte(f.designation) || texte(f.code_stock) || String(f.id)}
                </button>
                <span className="zelvar-journee-quantite">
                  {formaterNombre(f[roles.stock.quantite] ?? 0)} / {formaterNombre(f[roles.stock.seuil] ?? 0)}
                </span>
              </li>
            ))}
          </ul>
        </div>
        {calcul && <Graphique30Jours points={calcul.serie} montant={m} choisir={definirChoisi} choisi={choisi} />}
      </div>
      {choisi && (
        <div className="zelvar-card zelvar-journee-jour" data-testid="ventes-jour-choisi" aria-live="polite">
          <h4>Ventes du {choisi}</h4>
          {ventesChoisies.length === 0 ? (
            <p className="zelvar-journee-vide">Aucune vente ce jour-là.</p>
          ) : (
            <ul>
              {ventesChoisies.map((f) => (
                <li key={String(f.id)}>
                  {texte(f[v.numero])} · {texte(f[v.partie])} · {m(Number(f[v.total]) || 0)}
                </li>
              ))}
            </ul>
          )}
        </div>
      )}
    </section>
  );
}
