import { useEffect, useState } from 'react';

export type Largeur = 'etroite' | 'moyenne' | 'large';

/** Below 640 px, 640–1023 px, from 1024 px: the three layouts of the navigation controls. */
export function classeLargeur(largeur: number): Largeur {
  if (largeur < 640) return 'etroite';
  return largeur < 1024 ? 'moyenne' : 'large';
}

export function useLargeur(): Largeur {
  const [classe, definir] = useState<Largeur>(() => classeLargeur(window.innerWidth));
  useEffect(() => {
    const evaluer = () => definir(classeLargeur(window.innerWidth));
    window.addEventListener('resize', evaluer);
    window.addEventListener('orientationchange', evaluer);
    return () => {
      window.removeEventListener('resize', evaluer);
      window.removeEventListener('orientationchange', evaluer);
    };
  }, []);
  return classe;
}
