import { useState } from 'react';
import { APPLICATION, type DefinitionModule } from '../../app/definitions';
import { EDITEUR } from '../../app/definitions/editeur';
import { Icone } from '../../ui/widgets/Icone';
import { CARTES_DEMARRAGE, libelleOnglet, ongletModule } from '../regles/aide';
import { TexteAide } from './Paragraphe';
import '../formation.css';

export interface ProprietesAide {
  modules: readonly DefinitionModule[];
  ouvrirModule: (moduleId: string) => void;
  ouvrirFormation: () => void;
}

const DEMARRAGE = 'demarrage';

/** The offline guide: getting started, then one tab per module generated from its definition. */
export function EcranAide({ modules, ouvrirModule, ouvrirFormation }: ProprietesAide) {
  const [onglet, definirOnglet] = useState<string>(DEMARRAGE);
  const module = modules.find((m) => m.id === onglet);
  const contenu = module ? ongletModule(module) : null;
  const idPanneau = 'panneau-aide';

  return (
    <section className="zelvar-aide zelvar-card zelvar-aide-carte" data-testid="ecran-aide">
      <div className="zelvar-aide-tete">
        <div>
          <h2>Aide interactive hors ligne — {APPLICATION.nom}</h2>
          <p className="zelvar-aide-sous-titre">
            Guide pas-à-pas disponible sans Internet · Assistance WhatsApp : <strong>{EDITEUR.telephone}</strong>
          </p>
        </div>
        <button type="button" className="zelvar-bouton zelvar-primaire" onClick={ouvrirFormation}>
          <Icone nom="formation" />
          <span>Ouvrir la Formation</span>
        </button>
      </div>
      <div className="zelvar-onglets" role="tablist" aria-label="Rubriques de l'aide">
        {[{ id: DEMARRAGE, libelle: 'Prise en main', icone: null as string | null }, ...modules.map((m) => ({ id: m.id, libelle: libelleOnglet(m), icone: m.icone }))].map((o) => (
          <button
            key={o.id}
            type="button"
            role="tab"
            id={`onglet-aide-${o.id}`}
            aria-selected={onglet === o.id}
            aria-controls={idPanneau}
            className="zelvar-bouton zelvar-onglet"
            data-testid={`onglet-aide-${o.id}`}
            onClick={() => definirOnglet(o.id)}
          >
            {o.icone && <Icone nom={o.icone} taille={15} />}
            <span>{o.libelle}</span>
          </button>
        ))}
      </div>
      <div className="zelvar-aide-panneau" role="tabpanel" id={idPanneau} aria-labelledby={`onglet-aide-${onglet}`} data-testid="panneau-aide">
        {module && contenu ? (
          <div className="zelvar-card zelvar-aide-carte">
            <h3>{contenu.titre}</h3>
            <p>
              <TexteAide paragraphe={contenu.ligneObjet} />
            </p>
            <ol>
              {contenu.etapes.map((etape, i) => (
                <li key={i}>
                  <TexteAide paragraphe={etape} />
                </li>
              ))}
            </ol>
            <button type="button" className="zelvar-bouton zelvar-primaire" data-testid={`ouvrir-aide-${module.id}`} onClick={() => ouvrirModule(module.id)}>
              <Icone nom={module.icone} taille={16} />
              <span>{contenu.bouton}</span>
            </button>
          </div>
        ) : (
          CARTES_DEMARRAGE.map((carte) => (
            <div key={carte.titre} className="zelvar-card zelvar-aide-carte">
              <h3>{carte.titre}</h3>
              <p>
                <TexteAide paragraphe={carte.paragraphe} />
              </p>
            </div>
          ))
        )}
      </div>
    </section>
  );
}
