import { libellePrincipal } from '../../../app/format';
import { VisualiseurA4 } from '../../../documents';
import type { OperationsHote } from '../services/hote';
import type { Fiche, ModuleEspace } from '../types';
import type { CsvEspace } from '../useCsvEspace';
import type { DocumentsEspace } from '../useDocumentsEspace';
import type { EspaceModuleEtat } from '../useEspaceModule';
import { CreationRapide } from './CreationRapide';
import { DialogueEtiquettes } from './DialogueEtiquettes';
import { DialogueNonEnregistre, DialogueSuppression } from './DialoguesEspace';
import { FeuilleActions } from './FeuilleActions';
import { ResumeImportCsv } from './ResumeImportCsv';

/** What the workspace opens over its view: the row's action sheet, the preview and its dialogs. */
export function DialoguesOuverts({ config, e, d, csv, devise, hote, partager, etiquettes, fermerEtiquettes }: {
  config: ModuleEspace;
  e: EspaceModuleEtat;
  d: DocumentsEspace;
  csv: CsvEspace;
  devise: string;
  hote: OperationsHote;
  partager: (fiche: Fiche) => Promise<void>;
  /** The selected articles while the labels' dialog is open. */
  etiquettes: Fiche[] | null;
  fermerEtiquettes: () => void;
}) {
  const { formulaire: f, creation, suppression } = e;
  const cible = e.cibleActions;
  return (
    <>
      {e.cibleActions && e.vue === 'liste' && (
        <FeuilleActions
          fiche={e.cibleActions}
          peutEcrire={e.droits.peutEcrire}
          peutSupprimer={e.droits.peutSupprimer}
          onFermer={() => e.setCibleActions(null)}
          onOuvrir={() => e.ouvrirFiche(cible!)}
          onModifier={() => e.ouvrirEdition(cible!)}
          onSupprimer={() => {
            e.setCibleActions(null);
            suppression.demander([String(cible!.id)], libellePrincipal(cible!));
          }}
          onApercu={() => {
            d.ouvrirApercu('fiche', [cible!]);
            e.setCibleActions(null);
          }}
          onImprimer={() => {
            void d.imprimerFiche(cible!);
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
      {etiquettes && (
        <DialogueEtiquettes
          module={config}
          fiches={etiquettes}
          devise={devise}
          sauvegarder={hote.enregistrerContenu}
          signaler={e.setMessage}
          onFermer={fermerEtiquettes}
        />
      )}
      {suppression.demande && (
        <DialogueSuppression cible={suppression.demande.cible} onAnnuler={suppression.annuler} onConfirmer={() => void suppression.confirmer()} />
      )}
      {f.dialogueNonEnregistre && (
        <DialogueNonEnregistre onContinuer={f.continuer} onAbandonner={() => f.quitter(true)} onEnregistrer={() => void f.enregistrer()} />
      )}
      {creation.demande && (
        <CreationRapide
          demande={creation.demande}
          devise={devise}
          onChanger={creation.changer}
          onSoumettre={() => void creation.soumettre()}
          onFermer={creation.fermer}
        />
      )}
      {csv.resumeImport && <ResumeImportCsv resume={csv.resumeImport} onDecider={csv.deciderImport} />}
    </>
  );
}
