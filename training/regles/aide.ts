import type { DefinitionModule } from '../../app/definitions';

/** A run of help text; bold runs are the words the user looks for on screen. */
export interface Segment {
  texte: string;
  gras?: boolean;
}

export type Paragraphe = readonly Segment[];

export interface CarteAide {
  titre: string;
  paragraphe: Paragraphe;
}

const t = (texte: string): Segment => ({ texte });
const g = (texte: string): Segment => ({ texte, gras: true });

/** The getting-started tab: two numbered cards. */
export const CARTES_DEMARRAGE: readonly CarteAide[] = Object.freeze([
  {
    titre: '1. Travail 100 % hors ligne et données locales',
    paragraphe: [
      t(
        "Toutes vos données sont enregistrées directement sur votre appareil. Aucune connexion Internet n'est requise pour saisir, rechercher, filtrer, imprimer ou exporter vos documents PDF et CSV.",
      ),
    ],
  },
  {
    titre: '2. Sauvegardes chiffrées et sécurité',
    paragraphe: [
      t('Dans '),
      g('Paramètres'),
      t(
        ', exportez régulièrement une sauvegarde chiffrée AES-256-GCM protégée par votre phrase secrète. Verrouillez votre session en un clic avec le bouton cadenas dans la barre supérieure.',
      ),
    ],
  },
]);

export interface OngletModule {
  titre: string;
  ligneObjet: Paragraphe;
  etapes: readonly Paragraphe[];
  bouton: string;
}

/** The labels the second step lists: required fields in order, else the first four fields. */
export function champsAides(module: Pick<DefinitionModule, 'champs'>): string {
  const obligatoires = module.champs.filter((c) => c.obligatoire === true);
  return (obligatoires.length > 0 ? obligatoires : module.champs.slice(0, 4)).map((c) => c.libelle).join(', ');
}

/** A module's help tab, generated from its definition. */
export function ongletModule(module: Pick<DefinitionModule, 'nom' | 'objetCentral' | 'champs' | 'documents'>): OngletModule {
  return {
    titre: `Module : ${module.nom}`,
    ligneObjet: [t('Objet géré : '), g(module.objetCentral), t(' · Document associé : '), g(module.documents[0]?.nom ?? 'Document A4'), t('.')],
    etapes: [
      [t('Touchez le bouton carré '), g('« + »'), t(' en haut à droite de la liste pour ouvrir le formulaire de création.')],
      [t('Renseignez les champs obligatoires : '), g(champsAides(module)), t('.')],
      [
        t('Cliquez sur '),
        g('Ouvrir'),
        t(" sur n'importe quelle ligne pour consulter la fiche complète, modifier, partager sur WhatsApp, afficher l'"),
        g('Aperçu A4'),
        t(', '),
        g('Imprimer'),
        t(' ou '),
        g('Exporter en PDF'),
        t('.'),
      ],
      [t('Utilisez '), g('Fiche vierge'), t(' pour imprimer un relevé papier à remplir sur le terrain puis reporter sans doublon, ou '), g('CSV'), t(' pour exporter / importer vos tableaux.')],
    ],
    bouton: `Ouvrir ${module.nom}`,
  };
}

/** The tab's label: the short name, else the name. */
export function libelleOnglet(module: Pick<DefinitionModule, 'nom' | 'nomCourt'>): string {
  return module.nomCourt || module.nom;
}

export const texteParagraphe = (p: Paragraphe): string => p.map((s) => s.texte).join('');
