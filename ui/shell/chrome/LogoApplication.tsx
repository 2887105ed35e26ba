/** The application's mark: drawn inline so it needs no file and stays sharp at any size. */
export function LogoApplication({ taille = 32, testId }: { taille?: number; testId?: string }) {
  return (
    <svg className="zelvar-logo" data-testid={testId} width={taille} height={taille} viewBox="0 0 32 32" role="img" aria-label="Logo">
      <rect width="32" height="32" rx="8" fill="#E8A808" />
      <path d="M9 8h14v4H13.5v3H21v4h-7.5v5H9z" fill="#1D3F91" />
    </svg>
  );
}
