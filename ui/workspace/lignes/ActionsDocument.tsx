import { nombre } from '../../../app/definitions';
import { statutTransformation, totauxDocument } from '../../../app/lignes';
import { formaterMontant } from '../../../app/format';
import { ChampSaisie } from '../../input';
import { Dialogue } from '../../widgets/Dialogue';
import type { Fiche } from '../types';
import { SaisieLignes } from './SaisieLignes';
import type { SaisieLignesEtat } from './useSaisieLignes';
import { DialogueNonEnregistre } from '../composants/DialoguesEspace';

/** "Saisie multi-articles", beside the list's add button. */
export function BoutonSaisieLignes({ etat }: { etat: SaisieLignesEtat }) {
  if (!etat.module) return null;
  return (
    <button type="button" className="zelvar-bouton zelvar-bouton-lignes" data-testid="bouton-saisie-lignes" onClick={() => etat.ouvrirNouveau()}>
      Saisie multi-articles
    </button>
  );
}

/** On the sheet of a line: the whole document's edit, and a quote's turning into a sale. */
export function ActionsFicheDocument({ etat, fiche, peutEcrire }: { etat: SaisieLignesEtat; fiche: Fiche; peutEcrire: boolean }) {
  if (!etat.module || !peutEcrire) return null;
  return (
    <>
      <button type="button" className="zelvar-bouton" data-testid="bouton-modifier-document" onClick={() => etat.ouvrirDocument(fiche)}>
        Modifier le document
      </button>
      {etat.estDevis(fiche) && (
        <button type="button" className="zelvar-bouton zelvar-primaire" data-testid="bouton-transformer-facture" onClick={() => etat.demanderTransformation(fiche)}>
          Transformer en facture
        </button>
      )}
    </>
  );
}

function DialogueTransformation({ etat, devise }: { etat: SaisieLignesEtat; devise: string }) {
  const module = etat.module!;
  const t = etat.transformation!;
  const champPaye = module.champs.find((c) => c.cle === module.lignes.paye)!;
  const { total } = totauxDocument(module.lignes, t.lignes);
  const statut = statutTransformation(module.lignes.transformation!, total, nombre(t.paye));
  return (
    <Dialogue titre="Transformer en facture" testId="dialogue-transformer-facture" onFermer={etat.annulerTransformation}>
      <form
        onSubmit={(e) => {
          e.preventDefault();
          void etat.transformer();
        }}
      >
        <h2 className="zelvar-dialogue-titre">Transformer en facture</h2>
        <p>
          {`${t.lignes.length} ligne${t.lignes.length > 1 ? 's' : ''} · Total ${formaterMontant(total, devise)}. Le numéro reste le même ; le stock suit la vente.`}
        </p>
        <div className="zelvar-formulaire-champs">
          <ChampSaisie champ={{ ...champPaye, cle: 'transformation-paye' }} valeur={t.paye} onChange={etat.changerPayeTransformation} devise={devise} ratioPct={100} mobCol="full" />
        </div>
        <p data-testid="statut-transformation">{`Nouvel état : ${statut}`}</p>
        <div className="zelvar-dialogue-actions">
          <button type="button" className="zelvar-bouton" onClick={etat.annulerTransformation}>
            Annuler
          </button>
          <button type="submit" className="zelvar-bouton zelvar-primaire" data-testid="confirmer-transformation">
            Transformer en facture
          </button>
        </div>
      </form>
    </Dialogue>
  );
}

/** What the multi-line form puts on screen: the form itself and its dialogs. */
export function VueSaisieLignes({ etat, devise }: { etat: SaisieLignesEtat; devise: string }) {
  return (
    <>
      {etat.saisie && <SaisieLignes etat={etat} devise={devise} />}
      {etat.dialogueNonEnregistre && (
        <DialogueNonEnregistre
          onContinuer={() => etat.setDialogueNonEnregistre(false)}
          onAbandonner={() => etat.fermer(true)}
          onEnregistrer={() => void etat.enregistrer()}
        />
      )}
      {etat.transformation && <DialogueTransformation etat={etat} devise={devise} />}
    </>
  );
}
