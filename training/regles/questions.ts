import type { DefinitionModule } from '../../app/definitions';

/** One question of a module's evaluation; generated from the definition, never stored. */
export interface Question {
  id: string;
  enonce: string;
  options: readonly [string, string, string];
  bonneIndex: number;
}

export const NOMBRE_QUESTIONS = 5;
export const POINTS_PAR_BONNE_REPONSE = 4;
export const SEUIL_REUSSITE = 14;

/** The field a learner must recognise: the first required one, else the first one. */
function champRepere(module: Pick<DefinitionModule, 'champs'>): string {
  const champ = module.champs.find((c) => c.obligatoire === true) ?? module.champs[0];
  return champ?.libelle ?? 'Référence';
}

/** The five questions of a module, always the same, options in a fixed order. */
export function genererQuestions(
  module: Pick<DefinitionModule, 'nom' | 'objetCentral' | 'champs' | 'documents'>,
): Question[] {
  const nom = module.nom;
  const document = module.documents[0]?.nom ?? `Document ${nom} A4`;
  return [
    {
      id: 'q1',
      enonce: `Quel objet métier principal gère le module « ${nom} » ?`,
      options: [module.objetCentral, 'Un compte cloud distant', "Un réglage d'imprimante système"],
      bonneIndex: 0,
    },
    {
      id: 'q2',
      enonce: `Lequel de ces champs appartient au formulaire du module « ${nom} » ?`,
      options: ['Clé API distante', champRepere(module), 'Mot de passe serveur'],
      bonneIndex: 1,
    },
    {
      id: 'q3',
      enonce: 'Quel document officiel ce module permet-il d\'éditer ?',
      options: ['Aucun document', document, 'Une page web externe'],
      bonneIndex: 1,
    },
    {
      id: 'q4',
      enonce: 'Où sont enregistrées vos données saisies en mode formation ?',
      options: [
        "Dans un espace d'entraînement isolé qui ne modifie jamais les données réelles",
        "Elles remplacent définitivement les données réelles de l'entreprise",
        'Sur un serveur externe sur Internet',
      ],
      bonneIndex: 0,
    },
    {
      id: 'q5',
      enonce: "Comment utiliser l'application sur le terrain en cas de coupure ou de saisie papier ?",
      options: [
        'Attendre une connexion Internet obligatoire',
        "Imprimer une Fiche vierge depuis la liste puis reporter sans doublon dans l'application",
        'Supprimer la base locale avant chaque saisie',
      ],
      bonneIndex: 1,
    },
  ];
}
