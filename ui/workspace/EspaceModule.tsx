import './espace.css';
import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { BarreAlignement, preparerMoteur } from '../../documents';
import type { ProfilOrganisation } from '../../app/accounts';
import { DEVISE_PAR_DEFAUT } from '../../app/format';
import { texteWhatsApp } from './formulaire/partage';
import { exemplesExclus, ligneCompte } from './regles/indicateurs';
import { accesLocal, type AccesDonnees } from './services/acces';
import { HOTE_PAR_DEFAUT, type OperationsHote } from './services/hote';
import type { ModuleEspace, Vue } from './types';
import { useCsvEspace } from './useCsvEspace';
import { useEspaceModule } from './useEspaceModule';
import { useFocusListe } from './useFocusListe';
import { LigneMessage } from './composants/LigneMessage';
import { useDocumentsEspace } from './useDocumentsEspace';
import { BarreContexte, BarreSelection } from './composants/BarresEspace';
import { ActionsFiche, OutilsListe } from './composants/OutilsDocuments';
import { outilsCaisse } from './composants/outilsCaisse';
import { DialoguesOuverts } from './composants/DialoguesOuverts';
import { EnTeteEspace } from './composants/EnTeteEspace';
import { FicheDetail } from './composants/FicheDetail';
import { Formulaire } from './composants/Formulaire';
import { Indicateurs } from './composants/Indicateurs';
import { BarreListe, ZoneListe } from './composants/ListeFiches';
import { TableCompacte } from './composants/TableCompacte';
import { TableLarge } from './composants/TableLarge';
import { useProfilFenetre } from './composants/useProfilFenetre';
import { ActionsFicheDocument, BoutonSaisieLignes, VueSaisieLignes } from './lignes/ActionsDocument';
import { auteursJournal, MouvementsStock } from './lignes/MouvementsStock';
import { useSaisieLignes } from './lignes/useSaisieLignes';

export interface ProprietesEspaceModule {
  config: ModuleEspace;
  /** Account identifier written into the journal. */
  utilisateur: string;
  /** The account's name as people read it (the cashier on a receipt); the identifier when absent. */
  nomUtilisateur?: string;
  role?: string;
  devise?: string;
  structure: Pick<ProfilOrganisation, 'nomOrganisme'> & Partial<ProfilOrganisation>;
  modeFormation?: boolean;
  /** Where records are read and saved; the local store unless the shell hands in another. */
  acces?: AccesDonnees;
  hote?: OperationsHote;
  onEntrainerFormulaire?: () => void;
  onDonneesModifiees?: () => void;
  /** Changes when records were written from elsewhere (a collaborator's change): the list reloads, an open form stays. */
  signalDonnees?: number;
  onDirtyChange?: (sale: boolean) => void;
  onVueChange?: (vue: Vue, titre: string) => void;
  /**
   * The way back out of the workspace. The shell's back closes first what the workspace put on
   * the back stack (its dialogs, tools, preview, form or sheet), and navigates when nothing is left.
   */
  onRetour?: () => void;
  /** A record to show as soon as the list has it (a stock alert of the home screen). */
  ficheAOuvrir?: string;
  /** The shell's actions for this module's part in the day, above its indicators. */
  actionsJournee?: ReactNode;
}

/** The one workspace of every module: list, form and record sheet, all driven by the definition. */
export function EspaceModule({
  config,
  utilisateur,
  nomUtilisateur,
  role = 'proprietaire',
  devise: deviseDonnee,
  structure,
  modeFormation = false,
  acces: accesDonne,
  hote = HOTE_PAR_DEFAUT,
  onEntrainerFormulaire,
  onDonneesModifiees,
  signalDonnees,
  onDirtyChange,
  onVueChange,
  ficheAOuvrir,
  actionsJournee,
}: ProprietesEspaceModule) {
  const devise = deviseDonnee || structure.devise || DEVISE_PAR_DEFAUT;
  const acces = useMemo(() => accesDonne ?? accesLocal(utilisateur, modeFormation), [accesDonne, utilisateur, modeFormation]);
  const e = useEspaceModule({ config, role, modeFormation, acces, onDonneesModifiees, signalDonnees, onDirtyChange, onVueChange });
  const { liste, formulaire: f, creation, suppression } = e;
  const d = useDocumentsEspace({ config, modeFormation, structure, devise, hote, signaler: e.setMessage });
  const csv = useCsvEspace({ config, modeFormation, acces, hote, peutEcrire: e.droits.peutEcrire, signaler: e.setMessage, recharger: e.recharger, onDonneesModifiees });
  const l = useSaisieLignes({
    config, acces, peutEcrire: e.droits.peutEcrire, peutSupprimer: e.droits.peutSupprimer, fiches: e.fiches, tablesReferencees: e.tablesReferencees, structure, devise,
    signaler: e.setMessage, recharger: e.recharger, onDonneesModifiees, onDirtyChange,
    exporter: d.exporter, imprimer: d.imprimer, apercu: (fiches, requete) => d.ouvrirApercu('fiche', fiches, false, requete),
    onEnregistre: (lignes) => {
      if (lignes[0]) e.setDerniereEnregistree(lignes[0]);
      if (e.vue === 'fiche') e.fermerFiche();
    },
  });
  // The multi-line form stands in for the list, form or sheet while it is open.
  const vue = l.saisie ? null : e.vue;
  const vueEntete = l.saisie ? 'formulaire' : e.vue;
  const quitter = () => (l.saisie ? l.fermer() : e.quitterVue());
  const { etroit, telephone } = useProfilFenetre();
  const racine = useRef<HTMLDivElement>(null);
  const surFocus = useFocusListe(racine, e.vue, !e.chargement, f.derniereCreee);
  const [etiquettesOuvertes, setEtiquettesOuvertes] = useState(false);
  const selectionnees = () => liste.affichees.filter((x) => liste.idsSelection.has(String(x.id)));
  // A selection or an open record sheet puts PDF buttons in front of the user: the engine loads and
  // warms up while they choose, rather than after the click.
  const pdfEnVue = liste.selection.length > 0 || (e.vue === 'fiche' && e.ficheOuverte !== null);
  useEffect(() => {
    if (pdfEnVue) preparerMoteur();
  }, [pdfEnVue]);

  const ficheDemandee = useRef(ficheAOuvrir);
  useEffect(() => {
    if (!ficheDemandee.current) return;
    const f = e.fiches.find((x) => x.id === ficheDemandee.current);
    if (!f) return;
    ficheDemandee.current = undefined;
    e.ouvrirFiche(f);
  }, [e.fiches]);

  const fermerOutils = () => e.setOutilsOuverts(false);
  const partager = async (fiche: Record<string, unknown>) => {
    e.setMessage('WhatsApp ouvert avec le récapitulatif de la fiche.');
    const r = await hote.ouvrirWhatsApp(texteWhatsApp(config, fiche, structure.nomOrganisme, devise));
    // In the desktop window a link the system could not open is said so, not left as opened.
    if (!r.ok) e.setMessage(r.message);
  };

  const proprietesTable = {
    module: config,
    fiches: liste.affichees,
    devise,
    tri: liste.tri,
    selection: liste.idsSelection,
    toutCoche: liste.toutCoche,
    peutEcrire: e.droits.peutEcrire,
    onTrier: liste.trierPar,
    onBasculerTout: liste.basculerTout,
    onBasculer: liste.basculerSelection,
    onOuvrir: e.ouvrirFiche,
    onModifier: e.ouvrirEdition,
  };
  const cible = e.cibleActions;
  const ouverte = e.ficheOuverte;
  const caisse = outilsCaisse({ config, e, liste, structure, devise, caissier: nomUtilisateur || utilisateur });

  return (
    <div ref={racine} className="zelvar-espace" data-testid="espace-module" data-module={config.id} data-vue={e.vue} onFocus={surFocus}>
      <EnTeteEspace
        nom={config.nom}
        ligneCompte={ligneCompte(liste.affichees, e.droits.peutEcrire)}
        vue={vueEntete}
        // A phone held sideways has a narrow height: its tools wait in the drawer too.
        etroit={etroit || telephone}
        outilsOuverts={e.outilsOuverts}
        peutEcrire={e.droits.peutEcrire}
        nbAffichees={liste.affichees.length}
        importEnCours={csv.importActif}
        onBasculerOutils={() => e.setOutilsOuverts(!e.outilsOuverts)}
        onImporter={(fichier) => {
          fermerOutils();
          csv.importer(fichier);
        }}
        onExporter={() => {
          fermerOutils();
          void csv.exporter(liste.affichees);
        }}
        onRetourListe={quitter}
        outilsDocuments={<OutilsListe moduleId={config.id} d={d} affichees={liste.affichees} fermerOutils={fermerOutils} />}
      />

      {etroit && vueEntete !== 'liste' && (
        <BarreContexte vue={vueEntete} edition={f.idEdition !== null || (l.saisie?.originales.length ?? 0) > 0} objetCentral={config.objetCentral} quitter={quitter} />
      )}

      <LigneMessage message={e.message} progression={d.progression} fermer={() => e.setMessage('')} />
      {config.ticket && e.vue === 'liste' && e.derniereEnregistree && (
        <div className="zelvar-actions-apres zelvar-non-imprime" data-testid="actions-apres-enregistrement">
          {caisse.ticket(e.derniereEnregistree)}
        </div>
      )}

      <VueSaisieLignes etat={l} devise={devise} />
      {vue === 'liste' && (
        <>
          {actionsJournee && <div className="zelvar-espace-journee">{actionsJournee}</div>}
          <Indicateurs indicateurs={liste.indicateurs} devise={devise} exemplesExclus={exemplesExclus(liste.affichees)} />
          <BarreListe
            nom={config.nom}
            objetCentral={config.objetCentral}
            recherche={liste.recherche}
            filtreStatut={liste.filtreStatut}
            statut={liste.statut}
            peutEcrire={e.droits.peutEcrire}
            onRecherche={liste.changerRecherche}
            onValiderRecherche={caisse.validerRecherche}
            onFiltre={liste.changerFiltre}
            onAjouter={e.ouvrirNouveau}
            actions={<BoutonSaisieLignes etat={l} />}
          />
          {liste.selection.length > 0 && (
            <BarreSelection
              nombre={liste.selection.length}
              peutSupprimer={e.droits.peutSupprimer}
              pdfEnCours={d.enCours}
              exporter={() => void d.exporterListe(selectionnees(), true)}
              etiquettes={config.etiquettes ? () => setEtiquettesOuvertes(true) : undefined}
              supprimer={() => suppression.demander(liste.selection, `${liste.selection.length} élément(s) sélectionné(s)`)}
            />
          )}
          <ZoneListe
            chargement={e.chargement}
            fiches={e.fiches}
            affichees={liste.affichees}
            nom={config.nom}
            peutEcrire={e.droits.peutEcrire}
            onCreer={e.ouvrirNouveau}
            onEffacerFiltres={liste.effacerFiltres}
          >
            {d.modeAlignement && (
              <BarreAlignement
                cible={d.cible}
                portee={d.portee}
                actif={d.cible ? d.resoudre(d.cible.ligne, d.cible.colonne) : null}
                densite={d.disposition.densiteGlobale}
                onPortee={d.setPortee}
                onAppliquer={d.appliquerAlignement}
                onReinitialiser={d.reinitialiserAlignement}
              />
            )}
            <div className="zelvar-table-cadre">
              {telephone && !d.modeAlignement ? (
                <TableCompacte {...proprietesTable} cibleActions={cible} onActions={e.setCibleActions} />
              ) : (
                <TableLarge
                  {...proprietesTable}
                  alignement={{ actif: d.modeAlignement, cible: d.cible, resoudre: d.resoudre, onCible: d.choisirCible }}
                />
              )}
            </div>
          </ZoneListe>
        </>
      )}

      {vue === 'formulaire' && (
        <Formulaire
          module={config}
          effectives={f.effectives}
          erreurs={f.erreurs}
          edition={f.idEdition !== null}
          devise={devise}
          peutEcrire={e.droits.peutEcrire}
          enCours={f.enCours}
          tablesReferencees={e.tablesReferencees}
          onChanger={(cle, valeur) => f.changerChamp(cle, valeur)}
          onEnregistrer={() => void f.enregistrer()}
          onAnnuler={() => f.quitter()}
          onCreationRapide={creation.ouvrir}
          onEntrainer={modeFormation ? undefined : onEntrainerFormulaire}
        />
      )}

      {vue === 'fiche' && ouverte && (
        <FicheDetail
          module={config}
          fiche={ouverte}
          devise={devise}
          peutEcrire={e.droits.peutEcrire}
          peutSupprimer={e.droits.peutSupprimer}
          onSupprimer={() => suppression.demander([String(ouverte.id)], `cette fiche (${config.objetCentral})`)}
          onModifier={() => e.ouvrirEdition(ouverte)}
          onPartager={() => void partager(ouverte)}
          actionsDocuments={
            <>
              <ActionsFicheDocument etat={l} fiche={ouverte} peutEcrire={e.droits.peutEcrire} />
              <ActionsFiche d={d} fiche={ouverte} telephone={telephone} document={l.documentComplet(ouverte)} />
              {caisse.ticket(ouverte)}
            </>
          }
        />
      )}

      {vue === 'fiche' && ouverte && config.stock && (
        <MouvementsStock module={config} fiche={ouverte} acces={acces} signal={e.fiches} auteurs={accesDonne ? undefined : auteursJournal} />
      )}
      <DialoguesOuverts
        config={config}
        e={e}
        d={d}
        csv={csv}
        devise={devise}
        hote={hote}
        partager={partager}
        etiquettes={etiquettesOuvertes ? selectionnees() : null}
        fermerEtiquettes={() => setEtiquettesOuvertes(false)}
      />
    </div>
  );
}
