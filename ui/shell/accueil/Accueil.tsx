import { useState, type ReactNode } from 'react';
import { libelleRole } from '../../../app/accounts';
import { MODULES } from '../../../app/definitions';
import { genererExemples } from '../../../app/store';
import { formaterNombre, trouverPays } from '../../../app/format';
import { Icone } from '../../widgets/Icone';
import { useSession } from '../session/contexteSession';
import { totalCompteurs } from './compteurs';
import '../../widgets/ecrans-session.css';

export interface ProprietesAccueil {
  /** Opens a module's workspace (the shell's navigation). */
  ouvrirModule: (moduleId: string) => void;
  /** Opens the help screen; the button is shown only when the shell offers it. */
  ouvrirAide?: () => void;
  /** The day's figures, below everything else. */
  sectionJournee?: ReactNode;
}

/** Shown in place of a count not read yet. */
export const EN_COMPTAGE = '…';

/** The home screen: greeting, counts, examples on an empty installation, and the five modules. */
export function Accueil({ ouvrirModule, ouvrirAide, sectionJournee }: ProprietesAccueil) {
  const { compte, permissions, profil, compteurs, recompter, estCollaborateur } = useSession();
  const [generation, definirGeneration] = useState(false);
  const [message, definirMessage] = useState('');
  const total = totalCompteurs(compteurs);
  const pays = trouverPays(profil.paysCode);
  const role = libelleRole(compte?.role);
  const nomComplet = compte?.nom_complet ?? '';
  const exemplesPossibles = compteurs !== null && total === 0 && !estCollaborateur && permissions.peutEcrire;
  // Until the tables have been counted (a large store takes a moment) no figure is shown rather than 0.
  const afficherCompte = (n: number) => (compteurs === null ? EN_COMPTAGE : formaterNombre(n));

  async function chargerExemples() {
    if (!compte || generation) return;
    definirGeneration(true);
    definirMessage('');
    try {
      await genererExemples(compte.identifiant);
      await recompter();
    } catch (e) {
      definirMessage(`Chargement des exemples impossible : ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      definirGeneration(false);
    }
  }

  return (
    <section className="zelvar-accueil" data-testid="accueil">
      <h2>Tableau de bord — {profil.nomOrganisme}</h2>
      <p className="zelvar-accueil-ligne zelvar-accueil-large">
        {pays.nom} · {profil.devise} · Session : <strong>{nomComplet}</strong> ({role})
      </p>
      <div className="zelvar-accueil-puces zelvar-accueil-etroit">
        <span className="zelvar-puce">
          {pays.nom} · {profil.devise}
        </span>
        <span className="zelvar-puce">
          {nomComplet} ({role})
        </span>
      </div>
      <div className="zelvar-session-boutons">
        {exemplesPossibles && (
          <button
            type="button"
            className="zelvar-bouton zelvar-primaire"
            data-testid="charger-exemples-accueil"
            disabled={generation}
            onClick={chargerExemples}
          >
            Charger des exemples (5 modules)
          </button>
        )}
        {ouvrirAide && (
          <button type="button" className="zelvar-bouton" onClick={ouvrirAide}>
            <Icone nom="aide" />
            <span>Guide interactif</span>
          </button>
        )}
      </div>
      {message && (
        <p className="zelvar-session-erreur" role="alert">
          {message}
        </p>
      )}
      <div className="zelvar-indicateurs">
        <div className="zelvar-card zelvar-indicateur">
          <span className="zelvar-indicateur-libelle">Total enregistrements</span>
          <strong className="zelvar-indicateur-valeur" data-testid="kpi-total-fiches">{afficherCompte(total)}</strong>
        </div>
        <div className="zelvar-card zelvar-indicateur">
          <span className="zelvar-indicateur-libelle">Modules intégrés</span>
          <strong className="zelvar-indicateur-valeur">{formaterNombre(MODULES.length)}</strong>
        </div>
      </div>
      <h3>Accès rapide aux cinq modules</h3>
      <div className="zelvar-acces-rapide">
        {MODULES.map((m) => (
          <button
            key={m.id}
            type="button"
            className="zelvar-card zelvar-bouton-module"
            data-testid={`acces-${m.id}`}
            onClick={() => ouvrirModule(m.id)}
          >
            <Icone nom={m.icone} />
            <span className="zelvar-accueil-large">{m.nom}</span>
            <span className="zelvar-accueil-etroit">{m.nomCourt || m.nom}</span>
            <span className="zelvar-badge-gris" data-testid={`badge-${m.id}`}>
              {afficherCompte(compteurs?.[m.id] ?? 0)}
            </span>
          </button>
        ))}
      </div>
      {sectionJournee}
    </section>
  );
}
