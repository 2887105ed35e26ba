/**
 * Words drawn one after the other share one text object: the engine wrapped every word in its own
 * (save, flip, begin, font, end, restore), most of a long list's page content. Each word keeps its
 * own text position, so every glyph is placed where it was. Anything else drawn (a rule, a
 * background, an image, a colour change) and the end of the page close the shared object first, as
 * does a word with a spacing, a rendering mode or a slant of its own. Written over the drawing
 * state change, whose page loop and word colours it closes the object in.
 */
import { lignes, type Changement } from '../changement';
import { ETAT_DE_DESSIN } from './etat-de-dessin';

const DEBUT_OBJET_TEXTE = `    this.save();

    // oblique (angle in degrees or boolean)
    if (options.oblique) {`;

/**
 * A word drawn in the shared text object of the page (opened by the first word after anything else
 * drawn): the save, the flip, the begin and the font are written only when the object opens or the
 * font changes.
 */
const DEBUT_OBJET_TEXTE_PARTAGE = `    var modeRendu = options.fill && options.stroke ? 2 : options.stroke ? 1 : 0;
    var groupe = this._groupeMots;
    var enGroupe = groupe != null && !options.oblique && !options.underline && !options.strike && !modeRendu && !characterSpacing && horizontalScaling === 100;
    if (groupe != null && !enGroupe) {
      this._fermerGroupeMots();
    }
    var dejaOuvert = enGroupe && groupe.ouvert;
    if (!dejaOuvert) {
      this.save();
    }

    // oblique (angle in degrees or boolean)
    if (options.oblique) {`;

const RETOURNEMENT = `    // flip coordinate system
    this.transform(1, 0, 0, -1, 0, this.page.height);
    y = this.page.height - y - dy;`;

const DEBUT_TEXTE = `    // begin the text object
    this.addContent('BT');

    // text position
    this.addContent("1 0 0 1 " + number$2(x) + " " + number$2(y) + " Tm");

    // font and font size
    this.addContent("/" + this._font.id + " " + number$2(this._fontSize) + " Tf");
`;

const DEBUT_TEXTE_PARTAGE = `    // begin the text object
    if (!dejaOuvert) {
      this.addContent('BT');
    }

    // text position
    this.addContent("1 0 0 1 " + number$2(x) + " " + number$2(y) + " Tm");

    // font and font size
    var police = "/" + this._font.id + " " + number$2(this._fontSize) + " Tf";
    if (!dejaOuvert || groupe.police !== police) {
      this.addContent(police);
    }
    if (enGroupe) {
      groupe.ouvert = true;
      groupe.police = police;
    }
`;

const FIN_TEXTE = `    // end the text object
    this.addContent('ET');

    // restore flipped coordinate system
    return this.restore();
  }
};`;

const FIN_TEXTE_PARTAGE = `    if (enGroupe) {
      return this;
    }

    // end the text object
    this.addContent('ET');

    // restore flipped coordinate system
    return this.restore();
  },
  /** Ends the shared text object, if a word opened it. */
  _fermerGroupeMots: function _fermerGroupeMots() {
    var groupe = this._groupeMots;
    if (groupe != null && groupe.ouvert) {
      this.addContent('ET');
      this.restore();
      groupe.ouvert = false;
      groupe.police = null;
    }
  }
};`;

const FIN_PAGE = lignes('\t\t\tprogressCallback(renderedItems / totalItems);', '\t\t}', '\t\tif (page.watermark) {');

const FERMER = '\t\tpdfKitDoc._fermerGroupeMots();';

export const OBJET_TEXTE_PARTAGE: Changement = {
  nom: 'objet texte partagé par les mots qui se suivent',
  requiert: [ETAT_DE_DESSIN],
  correctifs: [
    {
      nom: 'objet texte ouvert par page',
      avant: lignes('\t\tvar etat = null;', '\t\tfor (var ii = 0, il = page.items.length; ii < il; ii++) {', '\t\t\tvar item = page.items[ii];', ''),
      apres: lignes(
        '\t\tvar etat = null;',
        '\t\tpdfKitDoc._groupeMots = { ouvert: false, police: null };',
        '\t\tfor (var ii = 0, il = page.items.length; ii < il; ii++) {',
        '\t\t\tvar item = page.items[ii];',
        "\t\t\tif (item.type !== 'line') {",
        `\t\t${FERMER}`,
        '\t\t\t}',
        '',
      ),
    },
    {
      nom: 'objet texte fermé avant une ligne décorée',
      avant: lignes('\tvar etat = ligneDecoree(line) ? null : etatAvant;', ''),
      apres: lignes('\tvar etat = ligneDecoree(line) ? null : etatAvant;', '\t// Backgrounds and decorations are drawn outside text objects.', '\tif (ligneDecoree(line)) {', FERMER, '\t}', ''),
    },
    {
      nom: 'objet texte fermé pour une couleur',
      avant: lignes('\t\tif (etatMot === null || etatMot !== etat) {', ''),
      apres: lignes('\t\tif (etatMot === null || etatMot !== etat) {', `\t${FERMER}`, ''),
    },
    {
      nom: 'objet texte fermé avant les décorations',
      avant: lignes('\ttextDecorator.drawDecorations(line, x, y, pdfKitDoc);', '\treturn ligneDecoree(line) ? null : etat;'),
      apres: lignes('\tif (ligneDecoree(line)) {', FERMER, '\t}', '\ttextDecorator.drawDecorations(line, x, y, pdfKitDoc);', '\treturn ligneDecoree(line) ? null : etat;'),
    },
    {
      nom: 'objet texte fermé en fin de page',
      avant: FIN_PAGE,
      apres: lignes('\t\t\tprogressCallback(renderedItems / totalItems);', '\t\t}', FERMER, '\t\tpdfKitDoc._groupeMots = null;', '\t\tif (page.watermark) {'),
    },
    { nom: 'mot dans l’objet texte partagé', avant: DEBUT_OBJET_TEXTE, apres: DEBUT_OBJET_TEXTE_PARTAGE },
    {
      nom: 'retournement une fois par objet texte',
      avant: RETOURNEMENT,
      apres: RETOURNEMENT.replace('    this.transform(1, 0, 0, -1, 0, this.page.height);', '    if (!dejaOuvert) {\n      this.transform(1, 0, 0, -1, 0, this.page.height);\n    }'),
    },
    { nom: 'début de l’objet texte partagé', avant: DEBUT_TEXTE, apres: DEBUT_TEXTE_PARTAGE },
    { nom: 'mode de rendu lu une fois', avant: '    var mode = options.fill && options.stroke ? 2 : options.stroke ? 1 : 0;\n    if (mode) {', apres: '    var mode = modeRendu;\n    if (mode) {' },
    { nom: 'fin de l’objet texte partagé', avant: FIN_TEXTE, apres: FIN_TEXTE_PARTAGE },
    {
      nom: 'traits du texte hors de l’objet partagé',
      avant: '    // create underline\n    if (options.underline) {',
      apres: '    // Rules are not drawn inside a text object.\n    if (options.underline || options.strike) {\n      this._fermerGroupeMots();\n    }\n\n    // create underline\n    if (options.underline) {',
    },
  ],
  controle: { attendu: 'memes-pages', moins: 'objets-texte', facteur: 3 },
};
