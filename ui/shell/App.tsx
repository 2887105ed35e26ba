import { APPLICATION } from '../../app/definitions/identite';

/** Root of the page. Until the start-up sequence decides what to show, it shows the loading text. */
export function App() {
  return <div data-testid="chargement">Chargement de {APPLICATION.nom}...</div>;
}
