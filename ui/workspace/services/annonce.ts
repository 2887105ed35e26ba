/**
 * A text renewed often (an export's progress), read by the one small component that shows it: its
 * changes re-render that component only, not the screen around it with its long list.
 */
export interface Annonce {
  lire(): string;
  ecrire(texte: string): void;
  abonner(rappel: () => void): () => void;
}

export function creerAnnonce(): Annonce {
  let texte = '';
  const abonnes = new Set<() => void>();
  return {
    lire: () => texte,
    ecrire(nouveau) {
      if (nouveau === texte) return;
      texte = nouveau;
      for (const a of abonnes) a();
    },
    abonner(rappel) {
      abonnes.add(rappel);
      return () => abonnes.delete(rappel);
    },
  };
}
