/** Where each field of a form goes: rows and width shares in wide windows, half/full columns in narrow ones. */
import { DEVISE_PAR_DEFAUT, type ChampRendu } from './champ';
import { libelleChamp } from './libelles';

export type ProfilLargeur = 'compact' | 'modere' | 'genereux' | 'etendu' | 'pleine_largeur';
export type ColonneEtroite = 'half' | 'full';

export interface DispositionChamp {
  cle: string;
  profil: ProfilLargeur;
  poidsBase: number;
  pourcentage: number;
  ligneIndex: number;
}

/** Narrow layout: two neighbouring compatible fields share a row, every other field is full width. */
export function colonnesEtroites(
  champs: readonly ChampRendu[],
  devise: string = DEVISE_PAR_DEFAUT,
): Record<string, ColonneEtroite> {
  const colonnes: Record<string, ColonneEtroite> = {};
  let enAttente: string | null = null;
  for (const champ of champs) {
    if (libelleChamp(champ, devise).compatibleDemiColonne) {
      if (enAttente === null) enAttente = champ.cle;
      else {
        colonnes[enAttente] = 'half';
        colonnes[champ.cle] = 'half';
        enAttente = null;
      }
    } else {
      if (enAttente !== null) colonnes[enAttente] = 'full';
      enAttente = null;
      colonnes[champ.cle] = 'full';
    }
  }
  if (enAttente !== null) colonnes[enAttente] = 'full';
  return colonnes;
}

// A whole word in a label: letters and digits on neither side.
const motEntier = (mots: string): RegExp => new RegExp(`(^|[^\\p{L}\\p{N}])(${mots})(?![\\p{L}\\p{N}])`, 'iu');

const CLE_PLEINE_LARGEUR =
  /observation|commentaire|remarque|notes?_?long|description_?long|protocole|programme_?detail|consignes|bibliographie/i;
const CLE_COMPACTE = new RegExp(
  '^(age|coefficient|coef|credits?|credits?_ects|credits?_valides|seuil|seuil_alerte|seuil_mini|nb_\\w+|nombre_\\w+|' +
    'quantite|quantite_stock|qte|effectif|effectif_presents|nouveaux_visiteurs|taille_foyer|duree|duree_jours|' +
    'duree_minutes|heures|heures_prevues|temps_compose|note|note_obtenue|note_visee|taux|pourcent|pourcentage|rang|' +
    'etage|places|chambres|pax|score|code_postal|cp)$',
  'i',
);
const LIBELLE_AGE = motEntier('age');
const CLE_NOMBRE_MONETAIRE =
  /kilometr|compteur|annee|surface|superficie|montant|prix|cout|valeur|budget|solde|reste|verse|attendu|salaire|loyer|taxe/i;
const CLE_CODE = /^(code|ref|reference|numero|num|matricule)(_|$)/i;
const MOTS_LIEU =
  /adresse|rue|avenue|boulevard|voie|lieu|emplacement|etablissement|universite|centre|organisme|prestataire|fournisseur|grossiste|bailleur|compagnie|hotel|destination|consulat|departement|ministere|classe_therapeutique|categorie|rubrique|poste|volet|bloc|service|guichet|chapitre|procedure|itineraire|trajet|bien|logement|immeuble|fonction|signataire_fonction|mutuelle|entite/i;
const CLE_ETENDUE =
  /nom_complet|nom_prenom|client_nom|patient_nom|conducteur_nom|nom_patient|nom_client|nom_fidele|nom_organisme|nom_structure|signataire_nom|chauffeur|beneficiaire|employe|salarie|fidele|responsable|prescripteur|enseignant|designation|intitule|libelle|motif|sujet|theme|objet|formation|matiere|medicament|article|prestation|evenement|email|courriel/i;
const LIBELLE_ETENDU = /nom complet/i;
const LIBELLE_ADRESSE = motEntier('adresse');
const CLE_MODEREE =
  /ville|commune|localite|quartier|cellule|pays|zone|telephone|tel|whatsapp|date|statut|etat|mode_|sens|type_|session|serie|niveau|salle|amphi|rayon|creneau|plaque|immatriculation|lot|code|ref|reference|numero|num|matricule|civilite|sexe|genre|pin|identifiant|kilometr|surface|superficie/i;
const LIBELLE_MODERE = motEntier('ville|commune|localite|t[ée]l[ée]phone');

/** Width profile and base weight of a field, by the first rule that applies. */
export function profilChamp(champ: ChampRendu): { profil: ProfilLargeur; poidsBase: number } {
  const { cle, type } = champ;
  const libelle = champ.libelle ?? '';
  if (type === 'textarea' || CLE_PLEINE_LARGEUR.test(cle)) return { profil: 'pleine_largeur', poidsBase: 100 };
  if (CLE_COMPACTE.test(cle) || LIBELLE_AGE.test(libelle)) return { profil: 'compact', poidsBase: 10 };
  if ((type === 'entier' || type === 'decimal') && !CLE_NOMBRE_MONETAIRE.test(cle)) return { profil: 'compact', poidsBase: 10 };
  if (['date', 'montant', 'calcule', 'statut', 'booleen'].includes(type)) return { profil: 'modere', poidsBase: 20 };
  if (CLE_CODE.test(cle) || type === 'reference') return { profil: 'modere', poidsBase: 20 };
  if (type === 'select') {
    const plusLongue = Math.max(0, ...(champ.options ?? []).map((o) => o.length));
    return plusLongue > 24 || MOTS_LIEU.test(cle) ? { profil: 'genereux', poidsBase: 30 } : { profil: 'modere', poidsBase: 20 };
  }
  if (CLE_ETENDUE.test(cle) || LIBELLE_ETENDU.test(libelle)) return { profil: 'etendu', poidsBase: 40 };
  if (MOTS_LIEU.test(cle) || LIBELLE_ADRESSE.test(libelle)) return { profil: 'genereux', poidsBase: 30 };
  if (CLE_MODEREE.test(cle) || LIBELLE_MODERE.test(libelle)) return { profil: 'modere', poidsBase: 20 };
  if (champ.court) return { profil: 'modere', poidsBase: 20 };
  return { profil: 'genereux', poidsBase: 30 };
}

/** Whole percentages summing to 100 for the weights of one row. */
export function pourcentagesLigne(poids: readonly number[]): number[] {
  if (poids.length === 0) return [];
  if (poids.length === 1) return [100];
  const somme = poids.reduce((a, b) => a + b, 0);
  if (somme === 100) return [...poids];
  const bruts = poids.map((p) => (p / somme) * 100);
  const parts = bruts.map((b) => Math.max(10, Math.floor(b)));
  let ecart = 100 - parts.reduce((a, b) => a + b, 0);
  if (ecart > 0) {
    const ordre = poids
      .map((_, i) => i)
      .sort((a, b) => {
        const fa = bruts[a] - Math.floor(bruts[a]);
        const fb = bruts[b] - Math.floor(bruts[b]);
        return fb - fa || poids[b] - poids[a] || a - b;
      });
    for (let k = 0; ecart > 0; k++, ecart--) parts[ordre[k % ordre.length]] += 1;
  } else {
    for (let passe = 0; passe < 4 && ecart < 0; passe++) {
      const ordre = parts.map((_, i) => i).sort((a, b) => parts[b] - parts[a] || a - b);
      for (const i of ordre) {
        if (ecart === 0) break;
        if (parts[i] > 10) {
          parts[i] -= 1;
          ecart += 1;
        }
      }
    }
  }
  return parts;
}

interface Place {
  cle: string;
  profil: ProfilLargeur;
  poidsBase: number;
}

const sommePoids = (ligne: readonly Place[]): number => ligne.reduce((a, p) => a + p.poidsBase, 0);
const estPleineLargeur = (ligne: readonly Place[]): boolean => ligne.length === 1 && ligne[0].poidsBase === 100;

/** Rows of at most four fields in wide windows, with whole-percent width shares. */
export function dispositionFormulaire(champs: readonly ChampRendu[]): Record<string, DispositionChamp> {
  const lignes: Place[][] = [];
  let courante: Place[] = [];
  for (const champ of champs) {
    const place: Place = { cle: champ.cle, ...profilChamp(champ) };
    if (place.poidsBase === 100) {
      if (courante.length > 0) lignes.push(courante);
      lignes.push([place]);
      courante = [];
      continue;
    }
    if (courante.length > 0 && (sommePoids(courante) + place.poidsBase > 100 || courante.length >= 4)) {
      lignes.push(courante);
      courante = [];
    }
    courante.push(place);
  }
  if (courante.length > 0) lignes.push(courante);

  // A lone narrow field joins the row above, or takes that row's last field as a companion.
  for (let i = 1; i < lignes.length; ) {
    const ligne = lignes[i];
    const avant = lignes[i - 1];
    if (ligne.length === 1 && ligne[0].poidsBase <= 30 && !estPleineLargeur(avant)) {
      if (avant.length < 4 && sommePoids(avant) + ligne[0].poidsBase <= 115) {
        avant.push(ligne[0]);
        lignes.splice(i, 1);
        continue;
      }
      if (avant.length >= 2) ligne.unshift(avant.pop() as Place);
    }
    i++;
  }

  const resultat: Record<string, DispositionChamp> = {};
  lignes.forEach((ligne, ligneIndex) => {
    const parts = pourcentagesLigne(ligne.map((p) => p.poidsBase));
    ligne.forEach((p, k) => {
      resultat[p.cle] = { ...p, pourcentage: parts[k], ligneIndex };
    });
  });
  return resultat;
}
