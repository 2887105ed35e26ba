/** The application's mark: the same picture as the favicon, on the header, lock and set-up screens. */
export function LogoApplication({ taille = 32, testId }: { taille?: number; testId?: string }) {
  return (
    <img className="zelvar-logo" data-testid={testId} src="favicon.svg" width={taille} height={taille} alt="Logo"
      draggable={false} />
  );
}
