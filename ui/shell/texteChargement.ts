import { APPLICATION } from '../../app/definitions/identite';

/** Also written in index.html, so the text shows before any script has run. */
export const TEXTE_CHARGEMENT = `Chargement de ${APPLICATION.nom}...`;
