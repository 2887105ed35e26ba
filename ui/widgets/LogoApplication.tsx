import favicon from '../../assets/favicon.svg?raw';
import './logo.css';

/**
 * The application's mark: the favicon's drawing, on the header, lock, set-up and join screens. Put
 * in the page like the icons, not as an <img>, which would build a document of its own; its box
 * sets its size (`logo.css`).
 */
export function LogoApplication({ taille = 32, testId }: { taille?: number; testId?: string }) {
  return (
    <span className="zelvar-logo" data-testid={testId} role="img" aria-label="Logo" style={{ width: taille, height: taille }}
      dangerouslySetInnerHTML={{ __html: favicon }} />
  );
}
