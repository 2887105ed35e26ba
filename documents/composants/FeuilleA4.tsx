import { forwardRef, type CSSProperties } from 'react';
import { libelleOrientation, libelleCourtOrientation } from '../geometrie';
import { imageSure } from '../images';
import { ALIGNEMENTS_H, ALIGNEMENTS_V, estDensite, PADDING_CSS, type DispositionCellule } from '../preferences/disposition';
import type { Orientation } from '../preferences/orientations';
import { lireStructure, type RequeteDocument } from '../requete';
import type { PageApercu } from '../apercu/decoupage';
import { TAILLE_FEUILLE_PX } from '../apercu/decoupage';

function styleCase(c: DispositionCellule | undefined, colonne: unknown, densite: unknown): CSSProperties {
  const h = [c?.h, colonne].find((v) => (ALIGNEMENTS_H as readonly unknown[]).includes(v)) as CSSProperties['textAlign'];
  return {
    textAlign: h ?? 'left',
    verticalAlign: (ALIGNEMENTS_V as readonly unknown[]).includes(c?.v) ? c!.v : 'middle',
    padding: PADDING_CSS[estDensite(c?.pad) ? c!.pad : estDensite(densite) ? densite : 'normal'],
  };
}

/** One A4 sheet of the preview, drawn at full size; the dialog scales it. */
export const FeuilleA4 = forwardRef<
  HTMLDivElement,
  { requete: RequeteDocument; orientation: Orientation; page: PageApercu; numero: number; total: number; fiche: boolean; echelle: number }
>(function FeuilleA4({ requete, orientation, page, numero, total, fiche, echelle }, ref) {
  const s = lireStructure(requete.structure);
  const taille = TAILLE_FEUILLE_PX[orientation];
  const paysage = orientation === 'landscape';
  const logo = s.afficherLogo ? imageSure(s.logoDataUrl) : '';
  const signature = s.apposerSignature ? imageSure(s.signatureDataUrl) : '';
  const cachet = s.apposerCachet ? imageSure(s.cachetDataUrl) : '';
  const alignCols = requete.alignements ?? [];
  const nb = requete.entetes.length;
  const totaux = requete.ligneTotaux && requete.ligneTotaux.length > 0 ? requete.ligneTotaux : null;
  return (
    <div
      ref={ref}
      className="zelvar-feuille-a4"
      data-testid="apercu-feuille-a4"
      data-orientation={orientation}
      style={{ width: taille.l, minHeight: taille.h, transform: `scale(${echelle})` }}
    >
      <div className="zelvar-a4-bande" />
      <div className="zelvar-a4-entete" data-testid="doc-a4-header-3col">
        <div>
          <div className="zelvar-a4-org">{s.nomOrganisme}</div>
          {s.niveaux.filter((n) => n.trim() !== '').map((n, i) => (
            <div key={i} className="zelvar-a4-niveau">{n}</div>
          ))}
        </div>
        <div className="zelvar-a4-logo">{logo && <img src={logo} alt="Logo entreprise" />}</div>
        <div className="zelvar-a4-meta">
          {s.mentionsDroite && <div>{s.mentionsDroite}</div>}
          {requete.reference && <div>Réf. : {requete.reference}</div>}
          <div>Date : {requete.dateDocument}</div>
          {requete.mentionsEntete?.map((l, i) => <div key={i}>{l}</div>)}
          <div>Format : {libelleCourtOrientation(orientation)}</div>
        </div>
      </div>
      <h2 className="zelvar-a4-titre" style={{ fontSize: paysage ? 15.5 : 15 }}>{requete.titre}</h2>
      <div className="zelvar-a4-sous-titre">
        Format {libelleOrientation(orientation)} {paysage ? '(297 × 210 mm)' : '(210 × 297 mm)'}
        {nb > 0 ? ` · ${nb} colonnes` : ''}
      </div>
      {page.debut === 0 && <BlocsTexte blocs={requete.blocsAvant} />}
      <table className={`zelvar-a4-table${fiche ? ' zelvar-a4-fiche' : ''}`} style={{ fontSize: paysage ? 12 : 12.5 }}>
        <thead>
          <tr>
            {requete.entetes.map((t, i) => (
              <th key={i} style={styleCase(requete.alignementsEntetes?.[i], alignCols[i], requete.densiteTableau)}>{t}</th>
            ))}
          </tr>
        </thead>
        <tbody>
          {requete.lignes.slice(page.debut, page.fin).map((ligne, k) => {
            const r = page.debut + k;
            return (
              <tr key={r} className={r % 2 === 1 ? 'zelvar-a4-zebre' : undefined}>
                {requete.entetes.map((_, i) => (
                  <td key={i} style={styleCase(requete.alignementsCellules?.[r]?.[i], alignCols[i], requete.densiteTableau)}>{ligne[i]}</td>
                ))}
              </tr>
            );
          })}
          {page.derniere && totaux && (
            <tr className="zelvar-a4-totaux">
              {requete.entetes.map((_, i) => (
                <td key={i} style={{ textAlign: (alignCols[i] ?? (i === 0 ? 'left' : 'right')) as CSSProperties['textAlign'] }}>{totaux[i]}</td>
              ))}
            </tr>
          )}
        </tbody>
      </table>
      {page.derniere && <BlocsTexte blocs={requete.blocsApres} />}
      {page.derniere && (
        <div className="zelvar-a4-signature">
          <div className="zelvar-a4-fait">
            Fait à {s.villeSignature.trim() || '________'}, le {requete.dateDocument}
          </div>
          <div className="zelvar-a4-fonction">{s.signataireFonction.trim() || 'Le Responsable'}</div>
          {signature || cachet ? (
            <>
              <div className="zelvar-a4-visuels">
                {signature && <img src={signature} alt="Signature" className="zelvar-a4-img-signature" />}
                {cachet && <img src={cachet} alt="Cachet" className="zelvar-a4-img-cachet" />}
              </div>
              {!requete.copieClient && <div className="zelvar-a4-importee">Signature importée</div>}
            </>
          ) : (
            <div className="zelvar-a4-place">Signature et cachet</div>
          )}
          {s.signataireNom.trim() && <div className="zelvar-a4-nom">{[s.signataireTitre.trim(), s.signataireNom.trim()].filter(Boolean).join(' ')}</div>}
        </div>
      )}
      <div className="zelvar-a4-pied">
        <span>{s.nomOrganisme}</span>
        <strong>
          {libelleCourtOrientation(orientation)} · Page {numero} / {total}
        </strong>
      </div>
    </div>
  );
});

/** The free lines around the table (a document's client block, its amount in words). */
function BlocsTexte({ blocs }: { blocs: RequeteDocument['blocsAvant'] }) {
  if (!blocs || blocs.length === 0) return null;
  return (
    <div className="zelvar-a4-blocs">
      {blocs.map((b, i) => (
        <p key={i} style={{ margin: '3px 0', textAlign: b.alignement ?? 'left', fontWeight: b.gras ? 700 : undefined }}>{b.texte}</p>
      ))}
    </div>
  );
}
