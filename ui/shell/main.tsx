import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { anticiperLectureDemarrage } from './session/lectureDemarrage';

const lecture = anticiperLectureDemarrage();

const racine = document.getElementById('racine');
if (racine) {
  // The page's HTML already shows the loading text; waiting for the start-up reads lets React's
  // first render be the lock or set-up screen itself rather than a loading screen drawn twice.
  void lecture.then(() =>
    createRoot(racine).render(
      <StrictMode>
        <App />
      </StrictMode>,
    ),
  );
}
