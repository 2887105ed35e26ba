import type { CibleMenu, EntreeMenu, SectionMenu } from './entreesMenus';
import { Icone } from '../../widgets/Icone';

export function EntreeBouton({ entree, surChoix, classe = 'zelvar-entree-menu' }: { entree: EntreeMenu; surChoix: (c: CibleMenu) => void; classe?: string }) {
  return (
    <button
      type="button"
      className={`${classe}${entree.actif ? ' zelvar-actif' : ''}`}
      data-testid={entree.testId}
      title={entree.infobulle}
      aria-current={entree.actif ? 'page' : undefined}
      onClick={() => surChoix(entree.cible)}
    >
      <Icone nom={entree.icone} />
      <span className="zelvar-entree-libelle">{entree.libelle}</span>
    </button>
  );
}

export function SectionsMenu({ sections, surChoix }: { sections: SectionMenu[]; surChoix: (c: CibleMenu) => void }) {
  return (
    <>
      {sections
        .filter((s) => s.entrees.length > 0)
        .map((s) => (
          <section key={s.titre} className="zelvar-section-menu">
            <h2>{s.titre}</h2>
            {s.entrees.map((e) => (
              <EntreeBouton key={e.cle} entree={e} surChoix={surChoix} />
            ))}
          </section>
        ))}
    </>
  );
}
