import { useMemo, useState } from 'react';
import { MESSAGES_REFUS } from '../../../app/accounts';
import { versionEnregistrement } from '../../../app/store';
import { enregistrerDocumentPar, type AccesDonnees } from '../services/acces';
import {
  effacerBrouillonEdition,
  effacerBrouillonFormulaire,
  ecrireBrouillonEdition,
  ecrireBrouillonFormulaire,
  lireBrouillonEdition,
  lireBrouillonFormulaire,
} from '../services/brouillon';
import type { Fiche, ModuleEspace } from '../types';
import { useEtatReduit } from '../useEtatReduit';
import { FORMULAIRE_VIDE, formulaireQuitte, transitionFormulaire } from './etatFormulaire';
import { ficheAEnregistrer, validerValeurs, valeursEdition, valeursEffectives, valeursNouveauFormulaire } from './regles';

export interface OptionsFormulaire {
  /** The definition the form is generated from, and whose table it saves into. */
  module: ModuleEspace;
  modeFormation: boolean;
  acces: AccesDonnees;
  peutEcrire: boolean;
  /** The referenced tables as last loaded (suggestions, price copy). */
  tablesReferencees: Readonly<Record<string, readonly Fiche[]>>;
  /** The workspace's message line. */
  signaler: (message: string) => void;
  /** After a save: the lists read again. */
  recharger: () => Promise<void>;
  onDonneesModifiees?: () => void;
  /** The form was left (saved, cancelled, abandoned, conflict): the workspace shows its list. */
  sortir: () => void;
  /** The record as it was stored, once a save succeeded (a sale's receipt is offered from it). */
  apresEnregistrement?: (fiche: Fiche) => void;
}

/**
 * The form concern: a record form generated from a module definition, with its drafts (a new
 * record's for the next new form; an edit's for when the form goes away without being left, the
 * session locking), the question before unsaved input is lost, and the save through the data
 * access. Nothing in it is about one form of the workspace: another form can hold its own.
 */
export function useFormulaireEspace(o: OptionsFormulaire) {
  const { module, modeFormation } = o;
  const [etat, envoyer, lire] = useEtatReduit(transitionFormulaire, () => FORMULAIRE_VIDE);
  const effectives = useMemo(() => valeursEffectives(module, etat.valeurs), [module, etat.valeurs]);
  // The record the last creation wrote, for the list's focus once it is drawn again.
  const [derniereCreee, setDerniereCreee] = useState<string | null>(null);

  const oublierBrouillonEdition = () => {
    const { idEdition } = lire();
    if (idEdition) effacerBrouillonEdition(module.id, modeFormation, idEdition);
  };

  const changerChamp = (cle: string, valeur: unknown, references = o.tablesReferencees) => {
    const e = envoyer({ type: 'changer', module, cle, valeur, references });
    if (!e.idEdition) ecrireBrouillonFormulaire(module.id, modeFormation, e.valeurs);
    else ecrireBrouillonEdition(module.id, modeFormation, e.idEdition, e.versionBase ?? 1, e.valeurs);
  };

  const quitter = (force = false): boolean => {
    const { idEdition } = lire();
    if (!formulaireQuitte(envoyer({ type: 'quitter', force }))) return false;
    if (idEdition) effacerBrouillonEdition(module.id, modeFormation, idEdition);
    o.sortir();
    return true;
  };

  const enregistrer = async (): Promise<boolean> => {
    if (!o.peutEcrire) {
      o.signaler(MESSAGES_REFUS.enregistrement);
      return false;
    }
    const trouvees = validerValeurs(module.champs, effectives);
    if (Object.keys(trouvees).length > 0) {
      envoyer({ type: 'invalide', erreurs: trouvees });
      return false;
    }
    const { idEdition, versionBase } = lire();
    envoyer({ type: 'envoi' });
    try {
      // A one-line document: on the owner's store its stock moves with it.
      const ligne = { fiche: ficheAEnregistrer(effectives, idEdition), versionBase: idEdition ? versionBase : undefined };
      const document = await enregistrerDocumentPar(o.acces, module.table, { lignes: [ligne] });
      const r = { ...document, record: document.records?.[0] };
      if (!r.ok) {
        o.signaler(r.message ?? 'Enregistrement non appliqué.');
        if (r.conflit) oublierBrouillonEdition();
        envoyer({ type: 'refuse', conflit: r.conflit === true });
        if (r.conflit) o.sortir();
        return false;
      }
      if (!idEdition) {
        effacerBrouillonFormulaire(module.id, modeFormation);
        if (r.record?.id !== undefined) setDerniereCreee(String(r.record.id));
      }
      oublierBrouillonEdition();
      o.signaler(r.message ?? (idEdition ? 'Modifications enregistrées.' : 'Enregistrement créé avec succès.'));
      envoyer({ type: 'enregistre' });
      if (r.record) o.apresEnregistrement?.(r.record);
      await o.recharger();
      o.onDonneesModifiees?.();
      o.sortir();
      return true;
    } catch (e) {
      o.signaler(`Enregistrement impossible : ${e instanceof Error ? e.message : String(e)}`);
      envoyer({ type: 'echec' });
      return false;
    }
  };

  return {
    ...etat,
    effectives,
    derniereCreee,
    reinitialiser: () => envoyer({ type: 'reinitialiser' }),
    /** A new record: the draft left last time, defaults wherever it has nothing. */
    ouvrirNouveau: (): boolean => {
      if (!o.peutEcrire) {
        o.signaler(MESSAGES_REFUS.creation);
        return false;
      }
      envoyer({ type: 'nouveau', valeurs: valeursNouveauFormulaire(module.champs, lireBrouillonFormulaire(module.id, modeFormation)) });
      return true;
    },
    /** An existing record, with the unsaved changes it was left with on this version, if any. */
    ouvrirEdition: (fiche: Fiche): boolean => {
      if (!o.peutEcrire) {
        o.signaler(MESSAGES_REFUS.modification);
        return false;
      }
      const id = String(fiche.id);
      const version = versionEnregistrement(fiche.version_enregistrement) ?? 1;
      const brouillon = lireBrouillonEdition(module.id, modeFormation, id, version);
      const valeurs = brouillon ? { ...valeursEdition(module.champs, fiche), ...brouillon, id: fiche.id } : valeursEdition(module.champs, fiche);
      envoyer({ type: 'edition', valeurs, id, version, repris: brouillon !== null });
      if (brouillon) o.signaler('Modifications non enregistrées reprises.');
      return true;
    },
    changerChamp,
    quitter,
    continuer: () => envoyer({ type: 'continuer' }),
    enregistrer,
    oublierBrouillonEdition,
  };
}

export type FormulaireEspace = ReturnType<typeof useFormulaireEspace>;
