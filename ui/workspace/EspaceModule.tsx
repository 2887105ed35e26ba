import './espace.css';
import { useEffect, useMemo, useRef, useState } from 'react';
import { BarreAlignement, ChoixOrientation, preparerMoteur, VisualiseurA4 } from '../../documents';
import type { ProfilOrganisation } from '../../app/accounts';
import { MESSAGES_REFUS } from '../../app/accounts';
import { DEVISE_PAR_DEFAUT, libellePrincipal } from '../../app/format';
import { texteWhatsApp } from './formulaire/partage';
import { exemplesExclus, ligneCompte } from './regles/indicateurs';
import { accesLocal, type AccesDonnees } from './services/acces';
import { MESSAGE_CSV_ILLISIBLE } from './csv/import';
import { exporterCsv, importerCsv } from './services/csv';
import { importEnCours, lancerImport, suivreImport } from './services/importsEnCours';
import { HOTE_PAR_DEFAUT, type OperationsHote } from './services/hote';
import type { ModuleEspace, Vue } from './types';
import { useEspaceModule } from './useEspaceModule';
import { useFocusListe } from './useFocusListe';
import { LigneMessage } from './composants/LigneMessage';
import { useDocumentsEspace } from './useDocumentsEspace';
import { CreationRapide } from './composants/CreationRapide';
import { DialogueNonEnregistre, DialogueSuppression } from './composants/DialoguesEspace';
import { EnTeteEspace } from './composants/EnTeteEspace';
import { FeuilleActions } from './composants/FeuilleActions';
import { FicheDetail } from './composants/FicheDetail';
import { Formulaire } from './composants/Formulaire';
import { Indicateurs } from './composants/Indicateurs';
import { BarreListe, ZoneListe } from './composants/ListeFiches';
import { TableCompacte } from './composants/TableCompacte';
import { TableLarge } from './composants/TableLarge';
import { useProfilFenetre } from './composants/useProfilFenetre';

export interface ProprietesEspaceModule {
  config: ModuleEspace;
  /** Account identifier written into the journal. */
  utilisateur: string;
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
   * The way back out of the workspace. The shell's back request reaches the workspace as the
   * module-back event and navigates itself when the workspace leaves it unhandled.
   */
  onRetour?: () => void;
}

/** The one workspace of every module: list, form and record sheet, all driven by the definition. */
export function EspaceModule({
  config,
  utilisateur,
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
}: ProprietesEspaceModule) {
  const devise = deviseDonnee || structure.devise || DEVISE_PAR_DEFAUT;
  const acces = useMemo(() => accesDonne ?? accesLocal(utilisateur, modeFormation), [accesDonne, utilisateur, modeFormation]);
  // The back request reads the preview's state through this object, kept current below.
  const apercu = useRef({ ouvert: false, fermer: () => {} }).current;
  const e = useEspaceModule({ config, role, modeFormation, acces, onDonneesModifiees, signalDonnees, onDirtyChange, onVueChange, apercu });
  const d = useDocumentsEspace({ config, modeFormation, structure, devise, hote, signaler: e.setMessage });
  apercu.ouvert = d.apercu !== null;
  apercu.fermer = d.fermerApercu;
  const { etroit, telephone } = useProfilFenetre();
  const racine = useRef<HTMLDivElement>(null);
  const surFocus = useFocusListe(racine, e.vue, !e.chargement, e.derniereCreee);
  // A selection or an open record sheet puts PDF buttons in front of the user: the engine loads and
  // warms up while they choose, rather than after the click.
  const pdfEnVue = e.selection.length > 0 || (e.vue === 'fiche' && e.ficheOuverte !== null);
  useEffect(() => {
    if (pdfEnVue) preparerMoteur();
  }, [pdfEnVue]);

  const exporter = async () => {
    e.setOutilsOuverts(false);
    if (e.affichees.length === 0) return;
    e.setMessage(await exporterCsv(config, e.affichees, hote.enregistrerFichier, hote.texteEnBase64));
  };
  // An import keeps running when the user leaves the module; whichever workspace of the module is
  // shown follows it, and gets the list reloaded and the final message when it ends.
  const cleImport = `${config.id}${modeFormation ? '-formation' : ''}`;
  const [importActif, setImportActif] = useState(() => importEnCours(cleImport));
  const rechargerListe = useRef(e.recharger);
  rechargerListe.current = e.recharger;
  const { setMessage } = e;
  useEffect(
    () =>
      suivreImport(cleImport, (etat) => {
        setImportActif(etat.enCours);
        if (etat.termine) void rechargerListe.current().then(() => setMessage(etat.message));
        else setMessage(etat.message);
      }),
    [cleImport, setMessage],
  );
  const importer = (fichier: File) => {
    e.setOutilsOuverts(false);
    if (!e.droits.peutEcrire) {
      e.setMessage(MESSAGES_REFUS.importCsv);
      return;
    }
    lancerImport(cleImport, async (progression) => {
      let octets: ArrayBuffer;
      try {
        octets = await fichier.arrayBuffer();
      } catch {
        return { message: MESSAGE_CSV_ILLISIBLE, termine: false };
      }
      const r = await importerCsv(config, octets, acces, (faites, total) =>
        progression(`Import CSV en cours : ${faites} / ${total} ligne(s)…`),
      );
      if (r.termine) onDonneesModifiees?.();
      return r;
    });
  };
  const partager = async (fiche: Record<string, unknown>) => {
    e.setMessage('WhatsApp ouvert avec le récapitulatif de la fiche.');
    const r = await hote.ouvrirWhatsApp(texteWhatsApp(config, fiche, structure.nomOrganisme, devise));
    // In the desktop window a link the system could not open is said so, not left as opened.
    if (!r.ok) e.setMessage(r.message);
  };

  const proprietesTable = {
    module: config,
    fiches: e.affichees,
    devise,
    tri: e.tri,
    selection: e.idsSelection,
    toutCoche: e.toutCoche,
    peutEcrire: e.droits.peutEcrire,
    onTrier: e.trierPar,
    onBasculerTout: e.basculerTout,
    onBasculer: e.basculerSelection,
    onOuvrir: e.ouvrirFiche,
    onModifier: e.ouvrirEdition,
  };

  return (
    <div ref={racine} className="zelvar-espace" data-testid="espace-module" data-module={config.id} data-vue={e.vue} onFocus={surFocus}>
      <EnTeteEspace
        nom={config.nom}
        ligneCompte={ligneCompte(e.affichees, e.droits.peutEcrire)}
        vue={e.vue}
        // A phone held sideways has a narrow height: its tools wait in the drawer too.
        etroit={etroit || telephone}
        outilsOuverts={e.outilsOuverts}
        peutEcrire={e.droits.peutEcrire}
        nbAffichees={e.affichees.length}
        importEnCours={importActif}
        onBasculerOutils={() => e.setOutilsOuverts(!e.outilsOuverts)}
        onImporter={importer}
        onExporter={() => void exporter()}
        onRetourListe={() => void e.gererRetour()}
        outilsDocuments={
          <>
            <ChoixOrientation prefixe="orientation-liste" type="liste" valeur={d.orientations.liste} compact onChoisir={(o) => d.changerOrientation('liste', o)} />
            <button
              type="button"
              className={`zelvar-bouton${d.modeAlignement ? ' zelvar-primaire' : ''}`}
              aria-pressed={d.modeAlignement}
              data-testid={`alignement-cellules-${config.id}`}
              onClick={() => d.basculerAlignement(e.affichees)}
            >
              Alignement{d.nombreAlignements > 0 ? ` (${d.nombreAlignements})` : ''}
            </button>
            <button
              type="button"
              className="zelvar-bouton"
              data-testid={`apercu-${config.id}`}
              disabled={e.affichees.length === 0}
              onClick={() => {
                e.setOutilsOuverts(false);
                d.ouvrirApercu('liste', e.affichees);
              }}
            >
              Aperçu
            </button>
            <button
              type="button"
              className="zelvar-bouton"
              data-testid={`fiche-vierge-${config.id}`}
              onPointerEnter={preparerMoteur}
              onFocus={preparerMoteur}
              onClick={() => {
                e.setOutilsOuverts(false);
                void d.ficheVierge();
              }}
            >
              Fiche vierge
            </button>
          </>
        }
      />

      {etroit && e.vue !== 'liste' && (
        <div className="zelvar-barre-contexte">
          <button type="button" className="zelvar-bouton zelvar-petit" onClick={() => void e.gererRetour()}>
            Retour
          </button>
          <strong>
            {e.vue === 'formulaire' ? `${e.idEdition ? 'Modifier' : 'Nouveau'} · ${config.objetCentral}` : `Fiche · ${config.objetCentral}`}
          </strong>
          <button type="button" className="zelvar-bouton zelvar-petit" onClick={() => void e.gererRetour()}>
            {e.vue === 'formulaire' ? 'Annuler' : 'Fermer'}
          </button>
        </div>
      )}

      <LigneMessage message={e.message} progression={d.progression} fermer={() => e.setMessage('')} />

      {e.vue === 'liste' && (
        <>
          <Indicateurs indicateurs={e.indicateurs} devise={devise} exemplesExclus={exemplesExclus(e.affichees)} />
          <BarreListe
            nom={config.nom}
            objetCentral={config.objetCentral}
            recherche={e.recherche}
            filtreStatut={e.filtreStatut}
            statut={e.statut}
            peutEcrire={e.droits.peutEcrire}
            onRecherche={e.changerRecherche}
            onFiltre={e.changerFiltre}
            onAjouter={e.ouvrirNouveau}
          />
          {e.selection.length > 0 && (
            <div className="zelvar-barre-selection">
              <button
                type="button"
                className="zelvar-bouton"
                data-testid="exporter-pdf-selection"
                disabled={d.enCours}
                onClick={() => void d.exporterListe(e.affichees.filter((f) => e.idsSelection.has(String(f.id))), true)}
              >
                Exporter PDF sélection
              </button>
              {e.droits.peutSupprimer && (
                <button
                  type="button"
                  className="zelvar-bouton zelvar-danger"
                  onClick={() => e.demanderSuppressionIds(e.selection, `${e.selection.length} élément(s) sélectionné(s)`)}
                >
                  Supprimer ({e.selection.length})
                </button>
              )}
            </div>
          )}
          <ZoneListe
            chargement={e.chargement}
            fiches={e.fiches}
            affichees={e.affichees}
            nom={config.nom}
            peutEcrire={e.droits.peutEcrire}
            onCreer={e.ouvrirNouveau}
            onEffacerFiltres={e.effacerFiltres}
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
                <TableCompacte {...proprietesTable} cibleActions={e.cibleActions} onActions={e.setCibleActions} />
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

      {e.vue === 'formulaire' && (
        <Formulaire
          module={config}
          effectives={e.effectives}
          erreurs={e.erreurs}
          edition={e.idEdition !== null}
          devise={devise}
          peutEcrire={e.droits.peutEcrire}
          enCours={e.enregistrementEnCours}
          tablesReferencees={e.tablesReferencees}
          onChanger={e.changerChamp}
          onEnregistrer={() => void e.enregistrer()}
          onAnnuler={() => e.quitterFormulaire()}
          onCreationRapide={e.ouvrirCreationRapide}
          onEntrainer={modeFormation ? undefined : onEntrainerFormulaire}
        />
      )}

      {e.vue === 'fiche' && e.ficheOuverte && (
        <FicheDetail
          module={config}
          fiche={e.ficheOuverte}
          devise={devise}
          peutEcrire={e.droits.peutEcrire}
          peutSupprimer={e.droits.peutSupprimer}
          onSupprimer={() => e.demanderSuppressionIds([String(e.ficheOuverte!.id)], `cette fiche (${config.objetCentral})`)}
          onModifier={() => e.ouvrirEdition(e.ficheOuverte!)}
          onPartager={() => void partager(e.ficheOuverte!)}
          actionsDocuments={
            <>
              <ChoixOrientation prefixe="orientation-fiche" type="fiche" valeur={d.orientations.fiche} compact onChoisir={(o) => d.changerOrientation('fiche', o)} />
              <button type="button" className="zelvar-bouton" data-testid="fiche-apercu" onClick={() => d.ouvrirApercu('fiche', [e.ficheOuverte!])}>
                Aperçu
              </button>
              <button type="button" className="zelvar-bouton" data-testid="fiche-imprimer" onClick={() => void d.imprimerFiche(e.ficheOuverte!)}>
                Imprimer
              </button>
              <button type="button" className="zelvar-bouton" data-testid="fiche-exporter-pdf" disabled={d.enCours} onClick={() => void d.exporterFiche(e.ficheOuverte!)}>
                {telephone ? 'PDF interne' : 'Exporter PDF'}
              </button>
            </>
          }
        />
      )}

      {e.cibleActions && e.vue === 'liste' && (
        <FeuilleActions
          fiche={e.cibleActions}
          peutEcrire={e.droits.peutEcrire}
          peutSupprimer={e.droits.peutSupprimer}
          onFermer={() => e.setCibleActions(null)}
          onOuvrir={() => e.ouvrirFiche(e.cibleActions!)}
          onModifier={() => e.ouvrirEdition(e.cibleActions!)}
          onSupprimer={() => e.demanderSuppressionIds([String(e.cibleActions!.id)], libellePrincipal(e.cibleActions!))}
          onApercu={() => {
            d.ouvrirApercu('fiche', [e.cibleActions!]);
            e.setCibleActions(null);
          }}
          onImprimer={() => {
            void d.imprimerFiche(e.cibleActions!);
            e.setCibleActions(null);
          }}
        />
      )}
      {d.apercu && d.requeteApercu && (
        <VisualiseurA4
          titre={d.titreApercu}
          type={d.apercu.type}
          orientation={d.orientationApercu}
          requete={d.requeteApercu}
          message={e.message}
          onOrientation={(o) => d.changerOrientation(d.apercu!.type, o)}
          onImprimer={d.imprimerApercu}
          onEnregistrer={d.exporterApercu}
          onPartager={() => d.partagerApercu(partager)}
          onFermer={d.fermerApercu}
        />
      )}
      {e.demandeSuppression && (
        <DialogueSuppression
          cible={e.demandeSuppression.cible}
          onAnnuler={() => e.setDemandeSuppression(null)}
          onConfirmer={() => void e.confirmerSuppression()}
        />
      )}
      {e.dialogueNonEnregistre && (
        <DialogueNonEnregistre
          onContinuer={() => e.setDialogueNonEnregistre(false)}
          onAbandonner={() => e.quitterFormulaire(true)}
          onEnregistrer={() => void e.enregistrer()}
        />
      )}
      {e.creationRapide && (
        <CreationRapide
          demande={e.creationRapide}
          devise={devise}
          onChanger={e.changerCreationRapide}
          onSoumettre={() => void e.soumettreCreationRapide()}
          onFermer={() => e.setCreationRapide(null)}
        />
      )}
    </div>
  );
}
