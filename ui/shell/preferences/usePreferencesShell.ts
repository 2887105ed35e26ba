import { useCallback, useEffect, useLayoutEffect, useMemo, useState } from 'react';
import { lireTheme, memoriserTheme, themeOppose, type Theme } from '../theme/theme';
import {
  DEFAUTS_AFFICHAGE,
  bornerAffichage,
  ecrireAffichage,
  lireAffichage,
  type AffichageFormulaire,
  type ProfilAffichage,
} from './affichageFormulaire';
import { elementOuvreClavier, estClavierOuvert, estProfilTelephone } from './profilTelephone';
import { stockageNavigateur } from './stockageLocal';

export interface PreferencesShell {
  theme: Theme;
  basculerTheme(): void;
  telephone: boolean;
  profil: ProfilAffichage;
  clavierOuvert: boolean;
  affichage: AffichageFormulaire;
  /** A slider moved: applied at once and remembered as the user's own choice. */
  definirAffichage(valeur: Partial<AffichageFormulaire>): void;
  /** The current profile's defaults. */
  retablirAffichage(): void;
}

function mesurerTelephone(): boolean {
  const grossier = typeof window.matchMedia === 'function' && window.matchMedia('(pointer: coarse)').matches;
  return estProfilTelephone({ largeur: window.innerWidth, hauteur: window.innerHeight, pointeurGrossier: grossier });
}

function useProfilTelephone(): boolean {
  const [telephone, definir] = useState(mesurerTelephone);
  useEffect(() => {
    const evaluer = () => definir(mesurerTelephone());
    window.addEventListener('resize', evaluer);
    window.addEventListener('orientationchange', evaluer);
    return () => {
      window.removeEventListener('resize', evaluer);
      window.removeEventListener('orientationchange', evaluer);
    };
  }, []);
  useLayoutEffect(() => {
    document.documentElement.classList.toggle('zelvar-apk-phone', telephone);
  }, [telephone]);
  return telephone;
}

function useClavierEcran(): boolean {
  const [ouvert, definir] = useState(false);
  useEffect(() => {
    let minuterie: ReturnType<typeof setTimeout> | undefined;
    const evaluer = () => {
      const hauteurVisible = window.visualViewport?.height ?? window.innerHeight;
      const focus = elementOuvreClavier(document.activeElement as HTMLInputElement | null);
      const valeur = estClavierOuvert(window.innerWidth, hauteurVisible, window.innerHeight, focus);
      document.documentElement.classList.toggle('zelvar-kb-open', valeur);
      definir(valeur);
    };
    // Focus moving from one field to the next passes through the body: wait before deciding the keyboard closed.
    const apresSortie = () => {
      clearTimeout(minuterie);
      minuterie = setTimeout(evaluer, 40);
    };
    evaluer();
    window.addEventListener('resize', evaluer);
    window.visualViewport?.addEventListener('resize', evaluer);
    document.addEventListener('focusin', evaluer);
    document.addEventListener('focusout', apresSortie);
    return () => {
      clearTimeout(minuterie);
      window.removeEventListener('resize', evaluer);
      window.visualViewport?.removeEventListener('resize', evaluer);
      document.removeEventListener('focusin', evaluer);
      document.removeEventListener('focusout', apresSortie);
    };
  }, []);
  return ouvert;
}

function appliquerVariables(valeur: AffichageFormulaire): void {
  const racine = document.documentElement.style;
  racine.setProperty('--zelvar-field-height', `${valeur.hauteurChampPx}px`);
  racine.setProperty('--zelvar-label-gap', `${valeur.espacementLibellePx}px`);
}

/** Theme, phone profile, on-screen keyboard and form display preferences of the current account. */
export function usePreferencesShell(compteId: string | null): PreferencesShell {
  const telephone = useProfilTelephone();
  const clavierOuvert = useClavierEcran();
  const profil: ProfilAffichage = telephone ? 'telephone' : 'standard';
  const stockage = useMemo(stockageNavigateur, []);

  const [theme, definirTheme] = useState<Theme>(() => lireTheme(stockage, compteId));
  const [affichage, definirEtatAffichage] = useState<AffichageFormulaire>(() => lireAffichage(stockage, profil, compteId));

  // Another account brings its own theme and preferences; another profile its own preferences.
  useLayoutEffect(() => {
    definirTheme(lireTheme(stockage, compteId));
  }, [stockage, compteId]);
  useLayoutEffect(() => {
    definirEtatAffichage(lireAffichage(stockage, profil, compteId));
  }, [stockage, profil, compteId]);

  useLayoutEffect(() => {
    document.documentElement.setAttribute('data-theme', theme);
    memoriserTheme(stockage, compteId, theme);
  }, [stockage, theme, compteId]);

  useLayoutEffect(() => {
    appliquerVariables(bornerAffichage(affichage, profil));
  }, [affichage, profil]);

  const basculerTheme = useCallback(() => definirTheme((t) => themeOppose(t)), []);

  const definirAffichage = useCallback(
    (valeur: Partial<AffichageFormulaire>) => {
      definirEtatAffichage((precedent) => ecrireAffichage(stockage, profil, compteId, { ...precedent, ...valeur }, true));
    },
    [stockage, profil, compteId],
  );
  const retablirAffichage = useCallback(() => {
    definirEtatAffichage(ecrireAffichage(stockage, profil, compteId, DEFAUTS_AFFICHAGE[profil], false));
  }, [stockage, profil, compteId]);

  return { theme, basculerTheme, telephone, profil, clavierOuvert, affichage, definirAffichage, retablirAffichage };
}
