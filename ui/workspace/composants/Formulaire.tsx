import { useEffect, useMemo, useRef, type FormEvent } from 'react';
import { moduleParTable } from '../../../app/definitions';
import { ChampSaisie } from '../../input';
import { colonnesEtroites, dispositionFormulaire } from '../../../app/format';
import { Icone } from '../../widgets/Icone';
import { libellesProposes, type ValeursFormulaire } from '../formulaire/regles';
import type { Fiche, ModuleEspace } from '../types';

/** The record form generated from the module definition. */
export function Formulaire({
  module,
  effectives,
  erreurs,
  edition,
  devise,
  peutEcrire,
  enCours,
  tablesReferencees,
  onChanger,
  onEnregistrer,
  onAnnuler,
  onCreationRapide,
  onEntrainer,
}: {
  module: ModuleEspace;
  effectives: ValeursFormulaire;
  erreurs: Record<string, string>;
  edition: boolean;
  devise: string;
  peutEcrire: boolean;
  enCours: boolean;
  tablesReferencees: Record<string, Fiche[]>;
  onChanger: (cle: string, valeur: unknown) => void;
  onEnregistrer: () => void;
  onAnnuler: () => void;
  onCreationRapide: (cle: string) => void;
  onEntrainer?: () => void;
}) {
  // Opened, the form takes the keyboard at its title (the next Tab reaches its first field) without
  // raising a phone's on-screen keyboard as focusing a field would.
  const titre = useRef<HTMLHeadingElement>(null);
  useEffect(() => {
    if (!titre.current?.closest('form')?.contains(document.activeElement)) titre.current?.focus({ preventScroll: true });
  }, []);
  const disposition = useMemo(() => dispositionFormulaire(module.champs), [module.champs]);
  const etroites = useMemo(() => colonnesEtroites(module.champs, devise), [module.champs, devise]);
  const suggestions = useMemo(() => {
    const s: Record<string, string[]> = {};
    for (const [table, fiches] of Object.entries(tablesReferencees)) s[table] = libellesProposes(table, fiches);
    return s;
  }, [tablesReferencees]);

  const soumettre = (e: FormEvent) => {
    e.preventDefault();
    if (!enCours) onEnregistrer();
  };

  return (
    <form className="zelvar-card zelvar-formulaire" data-testid="formulaire-fiche" onSubmit={soumettre} noValidate>
      <div className="zelvar-formulaire-entete">
        <h2 ref={titre} tabIndex={-1} className="zelvar-cible-focus">{`${edition ? 'Modifier' : 'Enregistrer'} — ${module.objetCentral}`}</h2>
        {!edition && onEntrainer && (
          <button type="button" className="zelvar-bouton zelvar-petit" onClick={onEntrainer}>
            <Icone nom="formation" taille={18} /> S'entraîner sur ce formulaire
          </button>
        )}
      </div>
      <div className="zelvar-formulaire-champs">
        {module.champs.map((champ) => {
          const place = disposition[champ.cle];
          const cible = champ.type === 'reference' && champ.reference ? moduleParTable(champ.reference) : undefined;
          return (
            <ChampSaisie
              key={champ.cle}
              champ={champ}
              valeur={effectives[champ.cle]}
              onChange={(v) => onChanger(champ.cle, v)}
              devise={devise}
              erreur={erreurs[champ.cle] ?? null}
              ratioPct={place?.pourcentage ?? 25}
              profilLargeur={place?.profil ?? 'modere'}
              ligneIndex={place?.ligneIndex ?? 0}
              mobCol={etroites[champ.cle] ?? 'full'}
              suggestions={champ.reference ? (suggestions[champ.reference] ?? []) : undefined}
              creationRapide={cible && peutEcrire ? { objetCentral: cible.objetCentral, ouvrir: () => onCreationRapide(champ.cle) } : undefined}
            />
          );
        })}
      </div>
      <div className="zelvar-formulaire-actions">
        <button type="button" className="zelvar-bouton" onClick={onAnnuler}>
          Annuler
        </button>
        <button type="submit" className="zelvar-bouton zelvar-primaire" data-testid="enregistrer-fiche" disabled={enCours}>
          {edition ? 'Mettre à jour' : 'Enregistrer'}
        </button>
      </div>
    </form>
  );
}
