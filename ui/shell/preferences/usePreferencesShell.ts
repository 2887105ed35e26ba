import { useCallback, useEffect, useInsertionEffect, useMemo, useState } from 'react';
import { lireTheme, memoriserTheme, themeOppose, type Theme } from '../theme/theme';
import {
  DEFAUTS_AFFICHAGE,
  ecrireAffichage,
  lireAffichage,
  type AffichageFormulaire,
  type ProfilAffichage,
} from './affichageFormulaire';
import { elementOuvreClavier, estClavierOuvert, estProfilTelephone } from '../../../app/format/profilTelephone';
import { stockageLocal } from '../../../app/plateforme/stockage-navigateur';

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
  // Document-wide styling goes in before any layout effect measures the page (the lock screen fits its
  // title during its own), so the first frame is laid out once, with the right theme and sizes.
  useInsertionEffect(() => {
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
  const stockage = useMemo(stockageLocal, []);

  // Another account brings its own theme and preferences, another profile its own preferences: they are
  // read during the render that sees the change, so nothing of the previous account is written under the new one.
  const [etatTheme, definirEtatTheme] = useState(() => ({ compteId, theme: lireTheme(stockage, compteId) }));
  let theme = etatTheme.theme;
  if (etatTheme.compteId !== compteId) {
    theme = lireTheme(stockage, compteId);
    definirEtatTheme({ compteId, theme });
  }
  const source = `${profil}|${compteId ?? ''}`;
  const [etatAffichage, definirEtatAffichage] = useState(() => ({ source, valeur: lireAffichage(stockage, profil, compteId) }));
  let affichage = etatAffichage.valeur;
  if (etatAffichage.source !== source) {
    affichage = lireAffichage(stockage, profil, compteId);
    definirEtatAffichage({ source, valeur: affichage });
  }

  useInsertionEffect(() => {
    document.documentElement.setAttribute('data-theme', theme);
    memoriserTheme(stockage, compteId, theme);
  }, [stockage, theme, compteId]);

  // Applying stores the value for the installation and the account too (the "customised" mark carried over).
  useInsertionEffect(() => {
    appliquerVariables(ecrireAffichage(stockage, profil, compteId, affichage));
  }, [stockage, affichage, profil, compteId]);

  const basculerTheme = useCallback(() => definirEtatTheme((e) => ({ ...e, theme: themeOppose(e.theme) })), []);

  const definirAffichage = useCallback(
    (valeur: Partial<AffichageFormulaire>) => {
      definirEtatAffichage((e) => ({ source, valeur: ecrireAffichage(stockage, profil, compteId, { ...e.valeur, ...valeur }, true) }));
    },
    [stockage, profil, compteId, source],
  );
  const retablirAffichage = useCallback(() => {
    definirEtatAffichage({ source, valeur: ecrireAffichage(stockage, profil, compteId, DEFAUTS_AFFICHAGE[profil], false) });
  }, [stockage, profil, compteId, source]);

  return { theme, basculerTheme, telephone, profil, clavierOuvert, affichage, definirAffichage, retablirAffichage };
}
