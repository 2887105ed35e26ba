/** The training course, the offline help and the about screen. */
export { EcranFormation, type ProprietesFormation } from './ecrans/EcranFormation';
export { EcranAide, type ProprietesAide } from './ecrans/EcranAide';
export { EcranAPropos } from './ecrans/EcranAPropos';
