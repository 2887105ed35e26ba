import './espace.css';
import { useMemo } from 'react';
import type { ProfilOrganisation } from '../../app/accounts';
import { MESSAGES_REFUS } from '../../app/accounts';
import { DEVISE_PAR_DEFAUT, libellePrincipal } from '../input';
import { texteWhatsApp } from './formulaire/partage';
import { ligneCompte } from './regles/indicateurs';
import { accesLocal, type AccesDonnees } from './services/acces';
import { exporterCsv, importerCsv } from './services/csv';
import { HOTE_PAR_DEFAUT, type OperationsHote } from './services/hote';
import type { ModuleEspace, Vue } from './types';
import { useEspaceModule } from './useEspaceModule';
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
  const e = useEspaceModule({ config, role, modeFormation, acces, onDonneesModifiees, signalDonnees, onDirtyChange, onVueChange });
  const { etroit, telephone } = useProfilFenetre();

  const exporter = async () => {
    e.setOutilsOuverts(false);
    if (e.affichees.length === 0) return;
    e.setMessage(await exporterCsv(config, e.affichees, hote.enregistrerFichier, hote.texteEnBase64));
  };
  const importer = async (fichier: File) => {
    e.setOutilsOuverts(false);
    if (!e.droits.peutEcrire) {
      e.setMessage(MESSAGES_REFUS.importCsv);
      return;
    }
    let octets: ArrayBuffer;
    try {
      octets = await fichier.arrayBuffer();
    } catch {
      e.setMessage("Impossible de lire ce fichier CSV. Vérifiez l'encodage UTF-8 et les colonnes.");
      return;
    }
    const r = await importerCsv(config, octets, acces, (faites, total) =>
      e.setMessage(`Import CSV en cours : ${faites} / ${total} ligne(s)…`),
    );
    if (r.termine) {
      await e.recharger();
      onDonneesModifiees?.();
    }
    e.setMessage(r.message);
  };
  const partager = async (fiche: Record<string, unknown>) => {
    e.setMessage('WhatsApp ouvert avec le récapitulatif de la fiche.');
    await hote.ouvrirWhatsApp(texteWhatsApp(config, fiche, structure.nomOrganisme, devise));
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
    <div className="zelvar-espace" data-testid="espace-module" data-module={config.id} data-vue={e.vue}>
      <EnTeteEspace
        nom={config.nom}
        ligneCompte={ligneCompte(e.affichees, e.droits.peutEcrire)}
        vue={e.vue}
        etroit={etroit}
        outilsOuverts={e.outilsOuverts}
        peutEcrire={e.droits.peutEcrire}
        nbAffichees={e.affichees.length}
        onBasculerOutils={() => e.setOutilsOuverts(!e.outilsOuverts)}
        onImporter={(f) => void importer(f)}
        onExporter={() => void exporter()}
        onRetourListe={() => void e.gererRetour()}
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

      {e.message && (
        <div className="zelvar-card zelvar-message" role="status" data-testid="message-espace">
          <span>{e.message}</span>
          <button type="button" className="zelvar-bouton zelvar-petit" aria-label="Fermer le message" onClick={() => e.setMessage('')}>
            Fermer
          </button>
        </div>
      )}

      {e.vue === 'liste' && (
        <>
          <Indicateurs indicateurs={e.indicateurs} devise={devise} />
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
          {e.selection.length > 0 && e.droits.peutSupprimer && (
            <div className="zelvar-barre-selection">
              <button
                type="button"
                className="zelvar-bouton zelvar-danger"
                onClick={() => e.demanderSuppressionIds(e.selection, `${e.selection.length} élément(s) sélectionné(s)`)}
              >
                Supprimer ({e.selection.length})
              </button>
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
            <div className="zelvar-table-cadre">
              {telephone ? (
                <TableCompacte {...proprietesTable} cibleActions={e.cibleActions} onActions={e.setCibleActions} />
              ) : (
                <TableLarge {...proprietesTable} />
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
