import { useMemo, type FormEvent } from 'react';
import { ChampSaisie } from '../../input';
import { dispositionFormulaire } from '../../../app/format';
import { champsCreationRapide } from '../formulaire/regles';
import type { CreationRapide as Demande } from '../formulaire/etatCreationRapide';
import { Dialogue } from '../../widgets/Dialogue';

/** "Création rapide — {objetCentral}": a referenced record created without leaving the form. */
export function CreationRapide({
  demande,
  devise,
  onChanger,
  onSoumettre,
  onFermer,
}: {
  demande: Demande;
  devise: string;
  onChanger: (cle: string, valeur: unknown) => void;
  onSoumettre: () => void;
  onFermer: () => void;
}) {
  const champs = useMemo(() => champsCreationRapide(demande.module.champs), [demande.module]);
  const disposition = useMemo(() => dispositionFormulaire(champs), [champs]);
  const titre = `Création rapide — ${demande.module.objetCentral}`;
  const soumettre = (e: FormEvent) => {
    e.preventDefault();
    onSoumettre();
  };
  return (
    <Dialogue titre={titre} testId="dialogue-creation-rapide" onFermer={onFermer} largeurMax={560}>
      <form onSubmit={soumettre} noValidate>
        <div className="zelvar-feuille-barre">
          <h2 className="zelvar-dialogue-titre">{titre}</h2>
          <button type="button" className="zelvar-bouton zelvar-petit" onClick={onFermer}>
            Fermer
          </button>
        </div>
        <div className="zelvar-formulaire-champs">
          {champs.map((champ) => (
            <ChampSaisie
              key={champ.cle}
              champ={champ}
              rapide
              valeur={demande.valeurs[champ.cle]}
              onChange={(v) => onChanger(champ.cle, v)}
              devise={devise}
              ratioPct={disposition[champ.cle]?.pourcentage ?? 50}
              profilLargeur={disposition[champ.cle]?.profil ?? 'modere'}
              ligneIndex={disposition[champ.cle]?.ligneIndex ?? 0}
            />
          ))}
        </div>
        {demande.erreur && (
          <p className="zelvar-champ-erreur" role="alert" data-testid="erreur-creation-rapide">
            {demande.erreur}
          </p>
        )}
        <div className="zelvar-dialogue-actions">
          <button type="button" className="zelvar-bouton" onClick={onFermer}>
            Annuler
          </button>
          <button type="submit" className="zelvar-bouton zelvar-primaire">
            Créer et sélectionner
          </button>
        </div>
      </form>
    </Dialogue>
  );
}
