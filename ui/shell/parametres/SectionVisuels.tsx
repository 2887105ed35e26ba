import type { ChangeEvent } from 'react';
import type { ProfilOrganisation } from '../../../app/accounts';
import { MESSAGES_PARAMETRES, TYPES_IMAGE, VISUELS, auManuscrit, avecVisuel, type Visuel } from './reglesParametres';
import { lireFichierImage } from './servicesParametres';

interface Props {
  profil: ProfilOrganisation;
  enregistrer: (profil: ProfilOrganisation, message?: string) => Promise<void>;
  signaler: (message: string) => void;
}

/** "Visuels A4": logo, signature and seal images with their flags. */
export function SectionVisuels({ profil, enregistrer, signaler }: Props) {
  const importer = async (visuel: Visuel, e: ChangeEvent<HTMLInputElement>) => {
    const champ = e.currentTarget;
    const fichier = champ.files?.[0];
    // Reset at once so that choosing the same file again fires a new change.
    champ.value = '';
    if (!fichier) return;
    const lecture = await lireFichierImage(fichier);
    if (!lecture.ok) {
      signaler(lecture.message);
      return;
    }
    await enregistrer(avecVisuel(profil, visuel, lecture.dataUrl), MESSAGES_PARAMETRES.visuelImporte);
  };

  return (
    <section id="rubrique-visuels" className="zelvar-card zelvar-section-parametres">
      <h3>Logo, signature et cachet client sur vos documents A4</h3>
      {VISUELS.map((v) => {
        const image = profil[v.propriete];
        return (
          <div key={v.cle} className="zelvar-ligne-visuel">
            <label className="zelvar-bouton zelvar-bouton-fichier">
              {v.bouton}
              <input type="file" accept={TYPES_IMAGE} data-testid={`param-import-${v.cle}`} onChange={(e) => void importer(v, e)} />
            </label>
            <label className="zelvar-case">
              <input
                type="checkbox"
                data-testid={`param-case-${v.cle}`}
                checked={profil[v.drapeau]}
                onChange={(e) => void enregistrer({ ...profil, [v.drapeau]: e.target.checked })}
              />
              <span>{v.caseACocher}</span>
            </label>
            {image && (
              <img
                className="zelvar-vignette"
                data-testid={`param-vignette-${v.cle}`}
                src={image}
                alt=""
                style={{ height: 34, maxWidth: v.largeurMaxVignette }}
              />
            )}
          </div>
        );
      })}
      <div className="zelvar-actions-parametres">
        <button type="button" className="zelvar-bouton" data-testid="btn-retour-manuscrit" onClick={() => void enregistrer(auManuscrit(profil), MESSAGES_PARAMETRES.manuscrit)}>
          Retour au manuscrit
        </button>
      </div>
    </section>
  );
}
