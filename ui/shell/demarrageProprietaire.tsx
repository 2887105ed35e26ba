import { App } from './App';
import { afficherRacine } from './racine';
import { anticiperLectureDemarrage } from './session/lectureDemarrage';

export function demarrerProprietaire(): void {
  const lecture = anticiperLectureDemarrage();
  // The page's HTML already shows the loading text; waiting for the start-up reads lets React's
  // first render be the lock or set-up screen itself rather than a loading screen drawn twice.
  void lecture.then(() => afficherRacine(<App />));
}
