import { useRef, type ReactNode } from 'react';
import './echange.css';

/**
 * A label that opens the web view's own file chooser, reachable by keyboard; the input is cleared
 * after each choice so the same file can be chosen again.
 */
export function ChoixFichier({ testIdLabel, testIdInput, accepte, desactive, choisir, children }: {
  testIdLabel: string;
  testIdInput: string;
  accepte: string;
  desactive?: boolean;
  choisir: (fichier: File) => void;
  children: ReactNode;
}) {
  const champ = useRef<HTMLInputElement>(null);
  return (
    <label
      className="zelvar-bouton zelvar-choix-fichier"
      data-testid={testIdLabel}
      tabIndex={desactive ? -1 : 0}
      aria-disabled={desactive || undefined}
      onKeyDown={(e) => {
        if (e.key !== 'Enter' && e.key !== ' ') return;
        e.preventDefault();
        champ.current?.click();
      }}
    >
      {children}
      <input
        ref={champ}
        type="file"
        className="zelvar-fichier-cache"
        data-testid={testIdInput}
        accept={accepte}
        disabled={desactive}
        tabIndex={-1}
        onChange={(e) => {
          const fichier = e.target.files?.[0];
          e.target.value = '';
          if (fichier) choisir(fichier);
        }}
      />
    </label>
  );
}
