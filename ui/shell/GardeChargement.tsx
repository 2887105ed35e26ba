import { Component, type ReactNode } from 'react';

interface Etat {
  erreur: string | null;
}

/**
 * Screens that arrive as separate files can fail to load (file missing after an update, a broken
 * connection to the installation): the page then says so and offers a reload instead of going blank.
 */
export class GardeChargement extends Component<{ children: ReactNode }, Etat> {
  state: Etat = { erreur: null };

  static getDerivedStateFromError(e: unknown): Etat {
    return { erreur: e instanceof Error && e.message ? e.message : String(e) };
  }

  render() {
    if (this.state.erreur === null) return this.props.children;
    return (
      <div data-testid="erreur-chargement" role="alert">
        <p>Impossible d'afficher cet écran : {this.state.erreur}</p>
        <button type="button" onClick={() => window.location.reload()}>
          Recharger
        </button>
      </div>
    );
  }
}
