import { EDITEUR } from '../../app/definitions/editeur';

/** The signatory's signature beside the publisher's round stamp; the class sets their size. */
export function ImagesSignature({ className }: { className: string }) {
  return (
    <div className={className}>
      <img className="zelvar-titre-paraphe" src={EDITEUR.signature.chemin} alt="Signature" />
      <img className="zelvar-titre-cachet" src={EDITEUR.cachet.chemin} alt="Cachet officiel ZELVAR" />
    </div>
  );
}
