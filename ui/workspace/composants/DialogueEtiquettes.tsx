import { useState } from 'react';
import { enNombre } from '../../../app/format';
import { Dialogue } from '../../widgets/Dialogue';
import {
  descriptionEtiquettes,
  DISPOSITIONS_ETIQUETTES,
  rendrePdf,
  type ArticleEtiquette,
  type DispositionEtiquettes,
  type SauvegarderFichier,
} from '../../../documents';
import type { Fiche, ModuleEspace } from '../types';

const LIBELLES: Record<DispositionEtiquettes, string> = {
  '3x8': '3 × 8 par page (24 étiquettes)',
  '2x7': '2 × 7 par page (14 grandes étiquettes)',
  '4x10': '4 × 10 par page (40 petites étiquettes)',
};

/** The selected articles as labels: their code, designation and sale price. */
export function articlesEtiquettes(module: ModuleEspace, fiches: readonly Fiche[]): ArticleEtiquette[] {
  const e = module.etiquettes;
  if (!e) return [];
  return fiches
    .map((f) => ({ code: String(f[e.code] ?? '').trim(), designation: String(f[e.designation] ?? ''), prix: enNombre(f[e.prix]) }))
    .filter((a) => a.code !== '');
}

/**
 * "Étiquettes code-barres": the sheet's layout and the copies of each article, then an A4 PDF of
 * labels through the documents' engine, saved like the other documents.
 */
export function DialogueEtiquettes({
  module,
  fiches,
  devise,
  sauvegarder,
  signaler,
  onFermer,
}: {
  module: ModuleEspace;
  fiches: readonly Fiche[];
  devise: string;
  sauvegarder: SauvegarderFichier;
  signaler: (message: string) => void;
  onFermer: () => void;
}) {
  const [disposition, setDisposition] = useState<DispositionEtiquettes>('3x8');
  const [copies, setCopies] = useState('1');
  const [enCours, setEnCours] = useState(false);
  const articles = articlesEtiquettes(module, fiches);
  const nombreCopies = Math.floor(Number(copies));
  const copiesValides = Number.isInteger(nombreCopies) && nombreCopies >= 1 && nombreCopies <= 99;

  const generer = async () => {
    setEnCours(true);
    try {
      const r = await rendrePdf({ description: descriptionEtiquettes(articles, { disposition, copies: nombreCopies, devise }) });
      if (!r.ok) {
        signaler(`Étiquettes impossibles : ${r.message}`);
        return;
      }
      const s = await sauvegarder(`${module.id}-etiquettes-${Date.now()}.pdf`, 'application/pdf', r.pdf, false);
      signaler(s.ok ? `${articles.length * nombreCopies} étiquette(s) générée(s). ${s.message}` : s.message);
      if (s.ok) onFermer();
    } catch (e) {
      signaler(`Étiquettes impossibles : ${e instanceof Error ? e.message : String(e)}`);
    } finally {
      setEnCours(false);
    }
  };

  return (
    <Dialogue titre="Étiquettes code-barres" testId="dialogue-etiquettes" onFermer={onFermer} fermerSurFond={!enCours}>
      <h2 className="zelvar-dialogue-titre">Étiquettes code-barres</h2>
      <p>
        {articles.length} article(s) sélectionné(s) : désignation, prix de vente et code en code-barres sur une planche A4.
      </p>
      <fieldset className="zelvar-etiquettes-choix">
        <legend>Planche</legend>
        {DISPOSITIONS_ETIQUETTES.map((d) => (
          <label key={d.id} className="zelvar-choix-radio">
            <input
              type="radio"
              name="disposition-etiquettes"
              value={d.id}
              data-testid={`disposition-etiquettes-${d.id}`}
              checked={disposition === d.id}
              onChange={() => setDisposition(d.id)}
              {...(d.id === '3x8' ? { 'data-focus-initial': true } : {})}
            />
            {LIBELLES[d.id]}
          </label>
        ))}
      </fieldset>
      <label className="zelvar-champ">
        <span>Copies de chaque article (1 à 99)</span>
        <input
          type="number"
          inputMode="numeric"
          min={1}
          max={99}
          data-testid="champ-copies-etiquettes"
          value={copies}
          aria-invalid={!copiesValides}
          onChange={(e) => setCopies(e.target.value)}
        />
      </label>
      <div className="zelvar-dialogue-actions">
        <button type="button" className="zelvar-bouton" onClick={onFermer} disabled={enCours}>
          Annuler
        </button>
        <button
          type="button"
          className="zelvar-bouton zelvar-primaire"
          data-testid="btn-generer-etiquettes"
          disabled={enCours || !copiesValides || articles.length === 0}
          onClick={() => void generer()}
        >
          {enCours ? 'Génération…' : 'Générer les étiquettes'}
        </button>
      </div>
    </Dialogue>
  );
}
