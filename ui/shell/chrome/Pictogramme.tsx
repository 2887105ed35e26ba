/** The shell's own line icons, drawn in the text colour so they follow the theme. */
const TRACES: Record<string, string> = {
  menu: 'M4 6h16M4 12h16M4 18h16',
  'chevron-gauche': 'M15 5l-7 7 7 7',
  'mode-sombre': 'M20 14.5A8 8 0 1 1 9.5 4a6.5 6.5 0 0 0 10.5 10.5z',
  'mode-clair': 'M12 7a5 5 0 1 0 0 10a5 5 0 1 0 0-10zM12 1v3M12 20v3M1 12h3M20 12h3M4.2 4.2l2.1 2.1M17.7 17.7l2.1 2.1M4.2 19.8l2.1-2.1M17.7 6.3l2.1-2.1',
  parametres:
    'M12 15a3 3 0 1 0 0-6a3 3 0 0 0 0 6zM19.4 15a1.7 1.7 0 0 0 .3 1.8l.1.1a2 2 0 1 1-2.8 2.8l-.1-.1a1.7 1.7 0 0 0-1.8-.3a1.7 1.7 0 0 0-1 1.5V21a2 2 0 1 1-4 0v-.1A1.7 1.7 0 0 0 9 19.4a1.7 1.7 0 0 0-1.8.3l-.1.1a2 2 0 1 1-2.8-2.8l.1-.1a1.7 1.7 0 0 0 .3-1.8a1.7 1.7 0 0 0-1.5-1H3a2 2 0 1 1 0-4h.1A1.7 1.7 0 0 0 4.6 9a1.7 1.7 0 0 0-.3-1.8l-.1-.1a2 2 0 1 1 2.8-2.8l.1.1a1.7 1.7 0 0 0 1.8.3H9a1.7 1.7 0 0 0 1-1.5V3a2 2 0 1 1 4 0v.1a1.7 1.7 0 0 0 1 1.5a1.7 1.7 0 0 0 1.8-.3l.1-.1a2 2 0 1 1 2.8 2.8l-.1.1a1.7 1.7 0 0 0-.3 1.8V9a1.7 1.7 0 0 0 1.5 1H21a2 2 0 1 1 0 4h-.1a1.7 1.7 0 0 0-1.5 1z',
  cadenas: 'M6 11h12v10H6zM8.5 11V7.5a3.5 3.5 0 0 1 7 0V11',
  accueil: 'M3 11l9-8 9 8M5 9.5V21h5v-6h4v6h5V9.5',
  'bouton-plus': 'M12 5v14M5 12h14',
  equipe: 'M9 11a3.5 3.5 0 1 0 0-7a3.5 3.5 0 1 0 0 7zM2.5 20a6.5 6.5 0 0 1 13 0M16 4.3a3.5 3.5 0 0 1 0 6.4M18 14a6 6 0 0 1 3.5 6',
  journal: 'M6 3h9l4 4v14H6zM14 3v5h5M9 12h7M9 16h7',
  formation: 'M2 9l10-5 10 5-10 5zM6 11v5c3 2.5 9 2.5 12 0v-5M22 9v6',
  aide: 'M12 22a10 10 0 1 0 0-20a10 10 0 1 0 0 20zM9.2 9a3 3 0 1 1 4 2.8c-.8.4-1.2 1-1.2 1.8V15M12 18h.01',
  apropos: 'M12 22a10 10 0 1 0 0-20a10 10 0 1 0 0 20zM12 11v6M12 7h.01',
  inventaire: 'M3 7l9-4 9 4-9 4zM3 7v10l9 4 9-4V7M12 11v10',
  paiement: 'M2 6h20v12H2zM2 10h20M6 15h4',
  document: 'M6 3h9l4 4v14H6zM14 3v5h5',
  banque: 'M3 10l9-6 9 6M5 10v8M9.5 10v8M14.5 10v8M19 10v8M3 21h18',
  fermer: 'M6 6l12 12M18 6L6 18',
};

export function Pictogramme({ nom, taille = 20 }: { nom: string; taille?: number }) {
  const trace = TRACES[nom] ?? TRACES.document;
  return (
    <svg
      className="zelvar-pictogramme"
      width={taille}
      height={taille}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.8}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
    >
      <path d={trace} />
    </svg>
  );
}
