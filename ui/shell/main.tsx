import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { anticiperLectureDemarrage } from './session/lectureDemarrage';

anticiperLectureDemarrage();

const racine = document.getElementById('racine');
if (racine) {
  createRoot(racine).render(
    <StrictMode>
      <App />
    </StrictMode>,
  );
}
