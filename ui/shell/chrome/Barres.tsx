import { EntreeBouton } from './ListeEntrees';
import type { CibleMenu, EntreeMenu, ModuleMenu } from './entreesMenus';
import { Icone } from '../../widgets/Icone';
import { Dialogue } from '../../widgets/Dialogue';

/** Side bar: 80 px with short names from 640 px, 248 px with full names from 1024 px; hidden on phones. */
export function BarreLaterale({ entrees, large, surChoix }: { entrees: EntreeMenu[]; large: boolean; surChoix: (c: CibleMenu) => void }) {
  return (
    <nav className={`zelvar-barre-laterale${large ? ' zelvar-large' : ''}`} aria-label="Navigation principale">
      {entrees.map((e) => (
        <EntreeBouton key={e.cle} entree={e} surChoix={surChoix} classe="zelvar-entree-laterale" />
      ))}
    </nav>
  );
}

/** Phone bottom bar: the first three modules and "Plus". */
export function BarreInferieure({ modules, moduleActif, surModule, plusOuvert, basculerPlus }: {
  modules: readonly ModuleMenu[];
  moduleActif: string | null;
  surModule: (id: string) => void;
  plusOuvert: boolean;
  basculerPlus: () => void;
}) {
  return (
    <nav className="zelvar-barre-bas" data-testid="barre-navigation-bas" aria-label="Navigation mobile">
      {modules.slice(0, 3).map((m) => (
        <button
          key={m.id}
          type="button"
          className={moduleActif === m.id ? 'zelvar-actif' : undefined}
          aria-current={moduleActif === m.id ? 'page' : undefined}
          title={m.nom}
          onClick={() => surModule(m.id)}
        >
          <Icone nom={m.icone} />
          <span>{m.nomCourt ?? m.nom}</span>
        </button>
      ))}
      <button type="button" data-testid="btn-nav-plus" className={plusOuvert ? 'zelvar-actif' : undefined} aria-expanded={plusOuvert} onClick={basculerPlus}>
        <Icone nom="bouton-plus" />
        <span>Plus</span>
      </button>
    </nav>
  );
}

/** Phone bar under the header of secondary screens: back, title, home. */
export function BarreContextuelle({ titre, retour, accueil }: { titre: string; retour: () => void; accueil: (() => void) | null }) {
  return (
    <div className="zelvar-barre-contextuelle" data-testid="barre-contextuelle-ecran">
      <button type="button" data-testid="btn-retour-contextuel" onClick={retour}>
        <Icone nom="chevron-gauche" />
        <span>Retour</span>
      </button>
      <strong className="zelvar-barre-contextuelle-titre">{titre}</strong>
      {accueil ? (
        <button type="button" data-testid="btn-accueil-contextuel" onClick={accueil}>
          <Icone nom="accueil" />
          <span>Accueil</span>
        </button>
      ) : (
        <span className="zelvar-espace-56" />
      )}
    </div>
  );
}

export function BandeauFormation({ quitter }: { quitter: () => void }) {
  return (
    <div className="zelvar-bandeau-formation" role="status">
      <span>Mode formation — Données fictives isolées</span>
      <button type="button" onClick={quitter}>
        Revenir au mode opérationnel
      </button>
    </div>
  );
}

/** Unsaved input would be lost by the navigation asked for: stay (the safe choice, focused) or leave. */
export function DialogueProtection({ continuer, quitter }: { continuer: () => void; quitter: () => void }) {
  return (
    <Dialogue titre="Quitter le formulaire en cours" testId="modal-protection-nav" onFermer={continuer} fermerSurFond={false} largeurMax={460}>
      <h2 className="zelvar-dialogue-titre">Modifications non enregistrées</h2>
      <p>
        Un formulaire en cours comporte des modifications non enregistrées. Voulez-vous rester sur ce formulaire ou quitter sans
        enregistrer ?
      </p>
      <div className="zelvar-dialogue-actions">
        <button type="button" className="zelvar-bouton zelvar-danger" onClick={quitter}>
          Quitter sans enregistrer
        </button>
        <button type="button" className="zelvar-bouton zelvar-primaire" onClick={continuer} data-focus-initial>
          Continuer la saisie
        </button>
      </div>
    </Dialogue>
  );
}
