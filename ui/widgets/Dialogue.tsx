import { useEffect, useRef, type ReactNode } from 'react';

/** A dialog of the page (never a native one), closed by a press on its backdrop. */
export function Dialogue({
  titre,
  testId,
  onFermer,
  largeurMax = 480,
  children,
}: {
  titre: string;
  testId: string;
  onFermer: () => void;
  largeurMax?: number;
  children: ReactNode;
}) {
  const boite = useRef<HTMLDivElement>(null);
  useEffect(() => {
    boite.current?.querySelector<HTMLElement>('button, input, select, textarea')?.focus();
  }, []);
  return (
    <div
      className="zelvar-voile"
      onMouseDown={(e) => {
        if (e.target === e.currentTarget) onFermer();
      }}
    >
      <div
        ref={boite}
        className="zelvar-dialogue zelvar-card"
        role="dialog"
        aria-modal="true"
        aria-label={titre}
        data-testid={testId}
        style={{ maxWidth: largeurMax }}
      >
        {children}
      </div>
    </div>
  );
}
