import { useLayoutEffect, useRef, type CSSProperties, type HTMLAttributes, type ReactNode } from 'react';
import { useFermetureRetour } from './pileRetour';
import './dialogue.css';

export interface ProprietesDialogue {
  /** The dialog's accessible name. */
  titre: string;
  testId: string;
  /** How it closes: its own buttons, the shell's back (Escape, back buttons) and, unless refused, a press outside. */
  onFermer: () => void;
  largeurMax?: number;
  /** False where a stray press beside the box must not lose work (a backup at work, waiting conflicts). */
  fermerSurFond?: boolean;
  /**
   * The focus goes to the box itself rather than to its first control, where every control is
   * a choice that a stray Enter must not make. Elsewhere a control marked `data-focus-initial`
   * takes it, else the first one.
   */
  focusSurBoite?: boolean;
  className?: string;
  'aria-busy'?: HTMLAttributes<HTMLDialogElement>['aria-busy'];
  children: ReactNode;
}

/**
 * The one dialog of the page, on the platform's modal dialog: the page behind is inert and the
 * keyboard stays inside. Focus moves into it when it opens and goes back to the control that
 * opened it when it closes. It is shown while mounted; Escape and the back actions reach it
 * through the shell's back stack, never by the platform closing it on its own.
 */
export function Dialogue({
  titre,
  testId,
  onFermer,
  largeurMax = 480,
  fermerSurFond = true,
  focusSurBoite = false,
  className,
  children,
  ...aria
}: ProprietesDialogue) {
  const boite = useRef<HTMLDialogElement>(null);
  useFermetureRetour(true, onFermer);

  useLayoutEffect(() => {
    const d = boite.current;
    if (!d) return undefined;
    const ouvreur = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    // The platform closes a modal dialog itself on Escape; here the page decides (Escape reaches
    // the shell's back unless a field takes it), so its own closing is turned off.
    d.setAttribute('closedby', 'none');
    const montrer = () => {
      if (!d.open) d.showModal();
      const cible = focusSurBoite ? d : d.querySelector<HTMLElement>('[data-focus-initial]');
      cible?.focus();
    };
    // An engine without that setting closes it anyway on a second Escape in a row that it may
    // not refuse (a field's Escape is not a back): the dialog comes back.
    const surFermeture = () => {
      if (d.isConnected) montrer();
    };
    montrer();
    d.addEventListener('close', surFermeture);
    return () => {
      d.removeEventListener('close', surFermeture);
      if (d.open) d.close();
      if (ouvreur?.isConnected && (document.activeElement === document.body || d.contains(document.activeElement))) ouvreur.focus();
    };
  }, [focusSurBoite]);

  return (
    <dialog
      ref={boite}
      className={`zelvar-dialogue${className ? ` ${className}` : ''}`}
      aria-label={titre}
      data-testid={testId}
      tabIndex={focusSurBoite ? -1 : undefined}
      style={{ '--zelvar-dialogue-largeur': `${largeurMax}px` } as CSSProperties}
      // Where the platform still asks to close on Escape: the shell's back has handled it, or it was a field's.
      onCancel={(e) => e.preventDefault()}
      onMouseDown={(e) => {
        if (e.target !== e.currentTarget) return;
        // A press on the dialog element outside its box is a press on the backdrop. It takes the
        // focus from nowhere: it stays in the dialog, or goes back to the opener as it closes.
        const r = e.currentTarget.getBoundingClientRect();
        if (e.clientX >= r.left && e.clientX <= r.right && e.clientY >= r.top && e.clientY <= r.bottom) return;
        e.preventDefault();
        if (fermerSurFond) onFermer();
      }}
      {...aria}
    >
      {children}
    </dialog>
  );
}
