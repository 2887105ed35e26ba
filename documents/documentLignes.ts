/**
 * The one A4 document of a document number: title by status, client or supplier block, a table of
 * its lines, the totals and the amount in words.
 */
import { moduleParTable, nombre, type DefinitionModule, type Fiche } from '../app/definitions';
import { montantEnLettres } from '../app/format';
import { designationReference, totauxDocument } from '../app/lignes';
import { documentSelonStatut } from './documentSelonStatut';
import { formaterMontant, formaterNombre, texteValeur } from '../app/format';
import type { BlocTexte, RequeteDocument, StructureDocument } from './requete';

export interface SourceDocumentLignes {
  module: DefinitionModule;
  /** The document's lines, in order (records sharing its number). */
  lignes: readonly Fiche[];
  /** Records of the table the lines' reference names, for the designations. */
  references: readonly Fiche[];
  structure: StructureDocument;
  devise: string;
}

const libelle = (module: DefinitionModule, cle: string) => module.champs.find((c) => c.cle === cle)?.libelle ?? cle;

export function requeteDocumentLignes({ module, lignes, references, structure, devise }: SourceDocumentLignes): RequeteDocument {
  const def = module.lignes;
  if (!def) throw new Error(`Le module « ${module.nom} » ne tient pas de documents à plusieurs lignes.`);
  const premiere = lignes[0] ?? {};
  const date = texteValeur(premiere[def.date]);
  // A quote is the record sheet's own quote: the same title, validity and omitted payment.
  const selonStatut = module.documentsSelonStatut?.some((d) => d.statut === premiere.statut);
  const doc = documentSelonStatut(module, premiere, date);
  const titre = selonStatut ? doc.titre : def.titre;
  const sansPaiement = doc.champsOmis.includes(def.paye);
  const champRef = module.champs.find((c) => c.cle === def.reference);
  const moduleRef = champRef?.reference ? moduleParTable(champRef.reference) : undefined;
  const codeRef = moduleRef?.champs[0]?.cle ?? '';
  const totaux = totauxDocument(def, lignes);

  const partie = def.partie.map((cle) => texteValeur(premiere[cle]).trim()).filter((t) => t !== '');
  const avant: BlocTexte[] = [{ texte: `${def.libellePartie} : ${partie.join(' — ') || '—'}`, gras: true }];
  if (doc.validite) avant.push({ texte: doc.validite });

  const apres: BlocTexte[] = [];
  if (!sansPaiement) {
    apres.push({ texte: `${libelle(module, def.paye)} : ${formaterMontant(totaux.paye, devise)}`, alignement: 'right' });
    apres.push({ texte: `${libelle(module, def.reste)} : ${formaterMontant(totaux.reste, devise)}`, alignement: 'right', gras: true });
  }
  if (def.modePaiement && !doc.champsOmis.includes(def.modePaiement)) {
    const mode = texteValeur(premiere[def.modePaiement]).trim();
    if (mode !== '') apres.push({ texte: `Mode de paiement : ${mode}` });
  }
  const phrase = def.phrasesMontantParStatut?.[texteValeur(premiere.statut)] ?? def.phraseMontant;
  apres.push({ texte: `${phrase} ${montantEnLettres(totaux.total, devise)}.` });

  return {
    titre,
    reference: texteValeur(premiere[module.champs[0].cle]),
    dateDocument: date,
    structure,
    entetes: ['Désignation', 'Qté', 'P.U.', 'Montant'],
    lignes: lignes.map((f) => [
      designationReference(f[def.reference], references, codeRef),
      formaterNombre(nombre(f[def.quantite])),
      formaterMontant(f[def.prix], devise),
      formaterMontant(f[def.total], devise),
    ]),
    ligneTotaux: ['Total', '', '', formaterMontant(totaux.total, devise)],
    alignements: ['left', 'right', 'right', 'right'],
    largeursColonnes: ['50%', '12%', '19%', '19%'],
    densiteTableau: 'normal',
    signable: true,
    orientation: 'portrait',
    blocsAvant: avant,
    blocsApres: apres,
  };
}

/** "{module id}-document-{number}-{epoch ms}.pdf", the number cleaned for a file name. */
export function nomFichierDocumentLignes(moduleId: string, numero: string, maintenant = Date.now()): string {
  const propre = numero.replace(/[^A-Za-z0-9_-]+/g, '-').replace(/^-+|-+$/g, '') || 'sans-numero';
  return `${moduleId}-document-${propre}-${maintenant}.pdf`;
}
