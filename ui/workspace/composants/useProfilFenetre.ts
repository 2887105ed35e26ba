import { useEffect, useState } from 'react';
import { estProfilTelephone } from '../../../app/format/profilTelephone';

export interface ProfilFenetre {
  /** Window at most 639 px wide. */
  etroit: boolean;
  /** Phone profile: narrow, or a touch window held sideways. */
  telephone: boolean;
}

function mesurer(): ProfilFenetre {
  if (typeof window === 'undefined') return { etroit: false, telephone: false };
  const largeur = window.innerWidth;
  const pointeurGrossier = window.matchMedia?.('(pointer: coarse)').matches ?? false;
  return {
    etroit: largeur <= 639,
    telephone: estProfilTelephone({ largeur, hauteur: window.innerHeight, pointeurGrossier }),
  };
}

/** Re-evaluated when the window is resized or turned. */
export function useProfilFenetre(): ProfilFenetre {
  const [profil, setProfil] = useState(mesurer);
  useEffect(() => {
    const maj = () =>
      setProfil((p) => {
        const n = mesurer();
        return n.etroit === p.etroit && n.telephone === p.telephone ? p : n;
      });
    window.addEventListener('resize', maj);
    window.addEventListener('orientationchange', maj);
    return () => {
      window.removeEventListener('resize', maj);
      window.removeEventListener('orientationchange', maj);
    };
  }, []);
  return profil;
}
