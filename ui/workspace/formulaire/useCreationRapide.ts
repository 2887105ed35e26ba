import { moduleParTable } from '../../../app/definitions';
import { MESSAGES_REFUS } from '../../../app/accounts';
import { libellePrincipal } from '../../../app/format';
import type { AccesDonnees } from '../services/acces';
import type { Fiche, ModuleEspace } from '../types';
import { useEtatReduit } from '../useEtatReduit';
import { transitionCreationRapide } from './etatCreationRapide';
import { validerCreationRapide, valeursNouveauFormulaire } from './regles';

/**
 * The quick creation of a referenced record from a form's reference field: the dialog's values,
 * its error, and on success the field set to the new record as if picked.
 */
export function useCreationRapide(o: {
  module: ModuleEspace;
  acces: AccesDonnees;
  peutEcrire: boolean;
  tablesReferencees: Readonly<Record<string, readonly Fiche[]>>;
  recharger: () => Promise<void>;
  /** Sets the form's reference field, with the new record among the suggestions. */
  choisir: (cle: string, libelle: string, references: Record<string, readonly Fiche[]>) => void;
  signaler: (message: string) => void;
  onDonneesModifiees?: () => void;
}) {
  const [demande, envoyer, lire] = useEtatReduit(transitionCreationRapide, () => null);

  const soumettre = async () => {
    const d = lire();
    if (!d) return;
    if (!o.peutEcrire) {
      envoyer({ type: 'erreur', erreur: MESSAGES_REFUS.creationRapide });
      return;
    }
    const verification = validerCreationRapide(d.module, d.valeurs);
    if ('erreur' in verification) {
      envoyer({ type: 'erreur', erreur: verification.erreur });
      return;
    }
    try {
      const r = await o.acces.enregistrer(d.module.table, verification.fiche);
      if (!r.ok) {
        envoyer({ type: 'erreur', erreur: r.message ?? 'Création rapide refusée.' });
        return;
      }
      const creee = r.record ?? verification.fiche;
      const libelle = libellePrincipal(creee);
      await o.recharger();
      // The new record is now among the suggestions; selecting it copies its price like a pick.
      o.choisir(d.cle, libelle, { ...o.tablesReferencees, [d.module.table]: [...(o.tablesReferencees[d.module.table] ?? []), creee] });
      envoyer({ type: 'fermer' });
      o.onDonneesModifiees?.();
      o.signaler(r.message ?? `${d.module.objetCentral} « ${libelle} » créé et sélectionné.`);
    } catch (e) {
      envoyer({ type: 'erreur', erreur: `Création rapide refusée : ${e instanceof Error ? e.message : String(e)}` });
    }
  };

  return {
    demande,
    ouvrir: (cle: string) => {
      const champ = o.module.champs.find((c) => c.cle === cle);
      const cible = champ?.reference ? moduleParTable(champ.reference) : undefined;
      if (!cible || !o.peutEcrire) return;
      envoyer({ type: 'ouvrir', cle, module: cible, valeurs: valeursNouveauFormulaire(cible.champs, null) });
    },
    changer: (cle: string, valeur: unknown) => envoyer({ type: 'changer', cle, valeur }),
    fermer: () => envoyer({ type: 'fermer' }),
    soumettre,
  };
}
