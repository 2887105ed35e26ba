import type { Paragraphe } from '../regles/aide';

/** Help text with its bold runs; plain text only. */
export function TexteAide({ paragraphe }: { paragraphe: Paragraphe }) {
  return (
    <>
      {paragraphe.map((s, i) => (s.gras ? <strong key={i}>{s.texte}</strong> : <span key={i}>{s.texte}</span>))}
    </>
  );
}
