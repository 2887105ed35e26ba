/**
 * Text shaping looked up a glyph in a coverage or class table of the font by a linear search, for
 * every glyph and lookup of every new word: each table keeps what it answered (the fonts are kept,
 * so later documents find it too). A script without a language keeps its features table instead of
 * rebuilding it for every word, the lookups of a set of features are listed once per features
 * table, and a kept word's width is summed once. Checked over kept fonts, where it counts.
 */
import type { Changement } from '../changement';
import { POLICES_LUES_UNE_FOIS } from './polices-lues-une-fois';

const COUVERTURE = `  _proto23.coverageIndex = function coverageIndex(coverage, glyph) {
    if (glyph == null) {
      glyph = this.glyphIterator.cur.id;
    }
    switch (coverage.version) {`;

/** What a font table answered for a glyph, per table (tables belong to a font kept for its life). */
const COUVERTURE_GARDEE = `  var reponsesTables = new WeakMap();
  var reponseGardee = function reponseGardee(table, glyph, chercher) {
    var reponses = reponsesTables.get(table);
    if (reponses === undefined) {
      reponses = new Map();
      reponsesTables.set(table, reponses);
    }
    var reponse = reponses.get(glyph);
    if (reponse === undefined) {
      reponse = chercher(table, glyph);
      reponses.set(glyph, reponse);
    }
    return reponse;
  };
  _proto23.coverageIndex = function coverageIndex(coverage, glyph) {
    if (glyph == null) {
      glyph = this.glyphIterator.cur.id;
    }
    return reponseGardee(coverage, glyph, chercherCouverture);
  };
  var chercherCouverture = function coverageIndex(coverage, glyph) {
    switch (coverage.version) {`;

const CLASSE = `  _proto23.getClassID = function getClassID(glyph, classDef) {
    switch (classDef.version) {`;

const CLASSE_GARDEE = `  _proto23.getClassID = function getClassID(glyph, classDef) {
    // A class array is read directly; ranges are searched.
    return classDef.version === 2 ? reponseGardee(classDef, glyph, chercherClasse) : chercherClasse(classDef, glyph);
  };
  var chercherClasse = function getClassID(classDef, glyph) {
    switch (classDef.version) {`;

const LANGUE_SCRIPT = `    if (!language || language !== this.languageTag) {
      this.language = null;`;

const LANGUE_SCRIPT_GARDEE = `    // No language asked for, again, on the same script: its default language and features stay.
    var memeDefaut = !changed && !language && this.languageTag === null && this.language != null && this.language === this.script.defaultLangSys;
    if (!memeDefaut && (!language || language !== this.languageTag)) {
      this.language = null;`;

const LOOKUPS = `  _proto23.applyFeatures = function applyFeatures(userFeatures, glyphs, advances) {
    var lookups = this.lookupsForFeatures(userFeatures);`;

/** Listed per features table (rebuilt when the script or language changes) and feature tags. */
const LOOKUPS_GARDES = `  _proto23.applyFeatures = function applyFeatures(userFeatures, glyphs, advances) {
    if (this.lookupsGardes === undefined || this.lookupsGardes.features !== this.features) {
      this.lookupsGardes = { features: this.features, listes: new Map() };
    }
    var cleLookups = userFeatures ? userFeatures.join(' ') : '';
    var lookups = this.lookupsGardes.listes.get(cleLookups);
    if (lookups === undefined) {
      lookups = this.lookupsForFeatures(userFeatures);
      this.lookupsGardes.listes.set(cleLookups, lookups);
    }`;

const MOT_GARDE = `    var run = this.layoutRun(text);
    this.layoutCache[text] = run;
    return run;`;

/** The run's positions stay as they are once kept (the engine copies one before changing it). */
const MOT_GARDE_LARGEUR = `    var run = this.layoutRun(text);
    Object.defineProperty(run, 'advanceWidth', { value: run.advanceWidth });
    this.layoutCache[text] = run;
    return run;`;

export const MISE_EN_FORME_GARDEE: Changement = {
  nom: 'mise en forme des mots gardée',
  requiert: [POLICES_LUES_UNE_FOIS],
  correctifs: [
    { nom: 'couverture des tables de police gardée', avant: COUVERTURE, apres: COUVERTURE_GARDEE },
    { nom: 'classes des tables de police gardées', avant: CLASSE, apres: CLASSE_GARDEE },
    { nom: 'langue par défaut du script gardée', avant: LANGUE_SCRIPT, apres: LANGUE_SCRIPT_GARDEE },
    { nom: 'lookups des fonctionnalités gardés', avant: LOOKUPS, apres: LOOKUPS_GARDES },
    { nom: 'largeur des mots gardés', avant: MOT_GARDE, apres: MOT_GARDE_LARGEUR },
  ],
  controle: { attendu: 'meme-fichier' },
};
