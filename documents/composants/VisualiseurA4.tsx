import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import { Dialogue } from '../../ui/widgets/Dialogue';
import { decouperPages, echelleAjustee, TAILLE_FEUILLE_PX, tailleCadre, zoomer, type ModeAjustement } from '../apercu/decoupage';
import { motOrientation } from '../geometrie';
import type { Orientation } from '../preferences/orientations';
import type { RequeteDocument } from '../requete';
import { ChoixOrientation } from './ChoixOrientation';
import { FeuilleA4 } from './FeuilleA4';
import '../documents.css';

export interface ProprietesVisualiseur {
  titre: string;
  type: 'liste' | 'fiche';
  orientation: Orientation;
  /** The workspace's fresh request for the current orientation and preferences. */
  requete: RequeteDocument;
  /** The workspace's last message, shown when the dialog has none of its own. */
  message: string;
  onOrientation: (o: Orientation) => void;
  onImprimer: () => Promise<void>;
  onEnregistrer: (ouvrirApres: boolean) => Promise<void>;
  onPartager: () => Promise<void>;
  onFermer: () => void;
}

/** The A4 preview dialog: the document as pages, zoom, orientation, and its actions. */
export function VisualiseurA4(p: ProprietesVisualiseur) {
  const [echelle, setEchelle] = useState(1);
  const [mode, setMode] = useState<ModeAjustement>('width');
  const [pleinEcran, setPleinEcran] = useState(false);
  const [indexPage, setIndexPage] = useState(0);
  const [statut, setStatut] = useState('');
  const [scene, setScene] = useState({ l: 0, h: 0 });
  const [hauteurRendue, setHauteurRendue] = useState(0);
  const refScene = useRef<HTMLDivElement>(null);
  const refFeuille = useRef<HTMLDivElement>(null);
  const pages = useMemo(() => decouperPages(p.requete.lignes.length, p.orientation), [p.requete.lignes.length, p.orientation]);
  const page = pages[Math.min(indexPage, pages.length - 1)];
  const feuille = TAILLE_FEUILLE_PX[p.orientation];

  // A new orientation or title starts again at page 1, fitted to the width.
  useEffect(() => {
    setIndexPage(0);
    setMode('width');
  }, [p.orientation, p.titre]);

  const mesurer = useCallback(() => {
    const s = refScene.current;
    if (s) setScene((a) => (a.l === s.clientWidth && a.h === s.clientHeight ? a : { l: s.clientWidth, h: s.clientHeight }));
    const f = refFeuille.current;
    if (f) setHauteurRendue(f.offsetHeight);
  }, []);
  useLayoutEffect(() => {
    mesurer();
  });
  useEffect(() => {
    const s = refScene.current;
    const obs = typeof ResizeObserver === 'undefined' || !s ? null : new ResizeObserver(mesurer);
    if (obs && s) obs.observe(s);
    window.addEventListener('resize', mesurer);
    return () => {
      obs?.disconnect();
      window.removeEventListener('resize', mesurer);
    };
  }, [mesurer]);
  useEffect(() => {
    if (scene.l > 0) setEchelle((e) => echelleAjustee(mode, e, feuille, scene, hauteurRendue));
  }, [mode, scene, feuille, hauteurRendue, indexPage, pleinEcran]);

  const cadre = tailleCadre(feuille, echelle, hauteurRendue);
  const action = async (texte: string, faire: () => Promise<void>) => {
    setStatut(texte);
    try {
      await faire();
    } finally {
      setStatut('');
    }
  };
  const mot = motOrientation(p.orientation);
  const ligneStatut = statut || p.message;

  return (
    // Back and Escape close the preview only, before anything under it.
    <Dialogue titre={`Visualiseur PDF A4 : ${p.titre}`} testId="visualiseur-a4-interne" onFermer={p.onFermer} fermerSurFond={false} largeurMax={1200} className="zelvar-dialogue-apercu">
      <div className={`zelvar-visualiseur${pleinEcran ? ' zelvar-plein-ecran' : ''}`}>
        <div className="zelvar-visu-barre" data-testid="barre-doc-superieure">
          <button type="button" className="zelvar-bouton zelvar-petit" aria-label="Retour à l'écran précédent" data-testid="doc-btn-retour" onClick={p.onFermer}>
            Retour
          </button>
          <strong className="zelvar-visu-titre">{p.titre}</strong>
          <button type="button" className="zelvar-bouton zelvar-petit" aria-label="Fermer le visualiseur documentaire" data-testid="fermer-apercu" onClick={p.onFermer}>
            Fermer
          </button>
        </div>
        <div className="zelvar-visu-barre zelvar-visu-zoom" data-testid="barre-doc-zoom">
          <ChoixOrientation prefixe="orientation-apercu" type={p.type} valeur={p.orientation} compact libelle="Orientation A4" onChoisir={p.onOrientation} />
          <div className="zelvar-visu-groupe">
            <button type="button" className="zelvar-bouton zelvar-petit" aria-label="Zoom arrière" data-testid="doc-zoom-moins" onClick={() => { setMode('manual'); setEchelle((e) => zoomer(e, -1)); }}>
              −
            </button>
            <span data-testid="doc-zoom-pct" className="zelvar-visu-pct">{Math.round(echelle * 100)} %</span>
            <button type="button" className="zelvar-bouton zelvar-petit" aria-label="Zoom avant" data-testid="doc-zoom-plus" onClick={() => { setMode('manual'); setEchelle((e) => zoomer(e, 1)); }}>
              +
            </button>
            <button type="button" className="zelvar-bouton zelvar-petit" title="Ajuster à la largeur" data-testid="doc-zoom-fit" onClick={() => setMode('width')}>
              Largeur
            </button>
            <button type="button" className="zelvar-bouton zelvar-petit" title="Ajuster à la page entière" data-testid="doc-zoom-page" onClick={() => setMode('page')}>
              Page
            </button>
            <button type="button" className="zelvar-bouton zelvar-petit" data-testid="doc-plein-ecran" onClick={() => setPleinEcran((x) => !x)}>
              {pleinEcran ? 'Réduire' : 'Plein écran'}
            </button>
          </div>
          <div className="zelvar-visu-groupe">
            <button type="button" className="zelvar-bouton zelvar-petit" data-testid="doc-page-prec" disabled={indexPage <= 0} onClick={() => setIndexPage((i) => Math.max(0, i - 1))}>
              Préc.
            </button>
            <span data-testid="doc-page-ind">
              Page {Math.min(indexPage, pages.length - 1) + 1} / {pages.length}
            </span>
            <button
              type="button"
              className="zelvar-bouton zelvar-petit"
              data-testid="doc-page-suiv"
              disabled={indexPage >= pages.length - 1}
              onClick={() => setIndexPage((i) => Math.min(pages.length - 1, i + 1))}
            >
              Suiv.
            </button>
          </div>
        </div>
        <div className="zelvar-visu-scene" ref={refScene}>
          <div className="zelvar-visu-cadre" style={{ width: cadre.l, height: cadre.h }}>
            <FeuilleA4
              ref={refFeuille}
              requete={p.requete}
              orientation={p.orientation}
              page={page}
              numero={Math.min(indexPage, pages.length - 1) + 1}
              total={pages.length}
              fiche={p.type === 'fiche'}
              echelle={echelle}
            />
          </div>
        </div>
        {ligneStatut && (
          <div className="zelvar-visu-statut" role="status" data-testid="statut-apercu">
            {ligneStatut}
          </div>
        )}
        <div className="zelvar-visu-barre zelvar-visu-actions" data-testid="barre-doc-inferieure">
          <button type="button" className="zelvar-bouton" data-testid="apercu-imprimer" onClick={() => void action(`Ouverture de la boîte d'impression A4 ${mot}…`, p.onImprimer)}>
            Imprimer
          </button>
          <button type="button" className="zelvar-bouton zelvar-primaire" data-testid="apercu-telecharger-pdf" onClick={() => void action(`Enregistrement du PDF A4 ${mot}…`, () => p.onEnregistrer(false))}>
            Enregistrer PDF
          </button>
          <button type="button" className="zelvar-bouton" data-testid="apercu-partager" onClick={() => void p.onPartager()}>
            Partager
          </button>
          <button
            type="button"
            className="zelvar-bouton"
            title="Ouvrir dans une application PDF externe (facultatif)"
            data-testid="apercu-ouvrir-externe"
            onClick={() => void action(`Enregistrement du PDF A4 ${mot}…`, () => p.onEnregistrer(true))}
          >
            Externe
          </button>
        </div>
      </div>
    </Dialogue>
  );
}
