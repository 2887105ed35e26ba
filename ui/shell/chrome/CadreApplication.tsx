import type { ReactNode } from 'react';
import { ECRANS, type NomEcran } from '../navigation/ecrans';
import { barreInferieureVisible, type DroitsNavigation } from '../navigation/etatNavigation';
import type { NavigationShell } from '../navigation/useNavigationShell';
import type { PreferencesShell } from '../preferences/usePreferencesShell';
import { BandeauFormation, BarreContextuelle, BarreInferieure, BarreLaterale, DialogueProtection } from './Barres';
import { Entete } from './Entete';
import { entreesBarreLaterale, sectionsTiroirModules, sectionsTiroirPlus, type CibleMenu, type ModuleMenu } from './entreesMenus';
import { TiroirModules, TiroirPlus } from './Tiroirs';
import { useLargeur } from './useLargeur';
import { useFermetureRetour } from '../../widgets/pileRetour';

export interface PropsCadre {
  navigation: NavigationShell;
  preferences: PreferencesShell;
  droits: DroitsNavigation;
  estCollaborateur: boolean;
  identifiant: string;
  verrouiller: () => void;
  modules: readonly ModuleMenu[];
  disponibles: ReadonlySet<NomEcran>;
  /** The collaborator status banner, on collaborator pages. */
  banniere?: ReactNode;
  /** The sync-conflict and backup dialogs. */
  dialogues?: ReactNode;
  /** The current screen. */
  children: ReactNode;
}

/** The full shell around the current screen, in the order it is shown. */
export function CadreApplication(p: PropsCadre) {
  const { navigation: nav, preferences: pref } = p;
  const { etat } = nav;
  const largeur = useLargeur();
  // An open drawer is closed by back before the screen is left.
  useFermetureRetour(etat.tiroirModulesOuvert || etat.tiroirPlusOuvert, nav.fermerTiroirs);
  const descripteur = ECRANS[etat.ecran];
  const ctx = { etat, droits: p.droits, estCollaborateur: p.estCollaborateur, modules: p.modules, disponibles: p.disponibles };
  const choisir = (cible: CibleMenu) =>
    cible.type === 'module' ? nav.ouvrirModule(cible.moduleId) : nav.allerA(cible.ecran, cible.reinitialiser ?? false);
  const verrouiller = () => {
    nav.fermerTiroirs();
    p.verrouiller();
  };
  const peutParametres = p.droits.peutGererParametres && !p.estCollaborateur;
  const etroite = largeur === 'etroite';
  const avecBarreBas = etroite && barreInferieureVisible(etat, descripteur.afficherBarreInferieure, pref.clavierOuvert);
  const propsTiroir = { theme: pref.theme, basculerTheme: pref.basculerTheme, verrouiller, estCollaborateur: p.estCollaborateur, surChoix: choisir, fermer: nav.fermerTiroirs };

  return (
    <div className={`zelvar-shell${avecBarreBas ? ' zelvar-avec-barre-bas' : ''}`}>
      {/* The first Tab stop: past the header's and the side bar's controls to the screen itself. */}
      <a
        className="zelvar-lien-evitement"
        href="#contenu-principal"
        data-testid="lien-aller-contenu"
        onClick={(e) => {
          e.preventDefault();
          document.getElementById('contenu-principal')?.focus();
        }}
      >
        Aller au contenu
      </a>
      {p.banniere}
      {etat.modeFormation && <BandeauFormation quitter={() => nav.definirModeFormation(false)} />}
      <Entete
        largeur={largeur}
        telephone={pref.telephone}
        surAccueil={etat.ecran === 'accueil'}
        retour={nav.retour}
        basculerTiroirModules={nav.basculerTiroirModules}
        tiroirModulesOuvert={etat.tiroirModulesOuvert}
        barreLateraleReduite={etat.barreLateraleReduite}
        basculerBarreLaterale={nav.basculerBarreLaterale}
        theme={pref.theme}
        basculerTheme={pref.basculerTheme}
        parametres={peutParametres ? () => nav.allerA('parametres') : null}
        verrouiller={verrouiller}
        identifiant={p.identifiant}
        estCollaborateur={p.estCollaborateur}
        declencheursTitre={[p.identifiant, etat.ecran]}
      />
      {etat.tiroirModulesOuvert && <TiroirModules sections={sectionsTiroirModules(ctx)} {...propsTiroir} />}
      <div className="zelvar-corps">
        {!etroite && !(largeur === 'large' && etat.barreLateraleReduite) && (
          <BarreLaterale entrees={entreesBarreLaterale(ctx, largeur === 'large')} large={largeur === "large"} surChoix={choisir} />
        )}
        <main className="zelvar-principal" id="contenu-principal" tabIndex={-1}>
          {etroite && descripteur.afficherBarreContextuelle && (
            <BarreContextuelle
              titre={descripteur.titreDefaut}
              retour={nav.retour}
              accueil={descripteur.afficherBoutonAccueil ? () => nav.allerA('accueil', true) : null}
            />
          )}
          <div className="zelvar-ecran">{p.children}</div>
        </main>
      </div>
      {p.dialogues}
      {etat.navigationEnAttente && <DialogueProtection continuer={nav.continuerSaisie} quitter={nav.quitterSansEnregistrer} />}
      {etat.tiroirPlusOuvert && <TiroirPlus sections={sectionsTiroirPlus(ctx)} {...propsTiroir} />}
      {avecBarreBas && (
        <BarreInferieure
          modules={p.modules}
          moduleActif={etat.ecran === 'module' ? etat.moduleId : null}
          surModule={nav.ouvrirModule}
          plusOuvert={etat.tiroirPlusOuvert}
          basculerPlus={nav.basculerTiroirPlus}
        />
      )}
    </div>
  );
}
