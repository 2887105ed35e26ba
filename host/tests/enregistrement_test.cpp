/*
 * Saves base64 content under a base folder and checks the result on disk. Folder and file names
 * are cleaned, the content is decoded, and the file is put in place by a rename; the outcome is
 * the final path or an error text. The tests also look at what remains after a failure, since
 * neither a stray folder nor a temporary file may stay behind.
 */
#include "enregistrement.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "dossier_temporaire.hpp"

namespace {

namespace fs = std::filesystem;
using ferrolia::enregistrerFichierLocal;

// Binary mode keeps the bytes as written. A file that cannot be opened reads as an empty text, so
// the comparisons with non-empty content fail.
std::string lire(const fs::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    std::stringstream contenu;
    contenu << f.rdbuf();
    return contenu.str();
}

TEST(EnregistrementFichier, EcritLesOctetsDecodesDansLeDossierNettoyeEtRendLeChemin) {
    DossierTemporaire base;
    // "YW Jj" is "YWJj" with a space inside, and still decodes to "abc": blanks in the base64 are
    // skipped.
    const auto resultat =
        enregistrerFichierLocal(base.chemin(), "ZELVAR Ferrolia", "Facture été.pdf", "YW Jj");
    ASSERT_TRUE(resultat.ok()) << resultat.erreur();
    // Each "é" becomes one "_", so "été" gives "_t_"; the space is kept.
    const fs::path attendu = base.chemin() / "ZELVAR Ferrolia" / "Facture _t_.pdf";
    EXPECT_EQ(resultat.valeur().get<std::string>(), attendu.string());
    EXPECT_EQ(lire(attendu), "abc");
    // Nothing but the file itself is left in the folder (no temporary beside it).
    EXPECT_EQ(
        std::distance(fs::directory_iterator(attendu.parent_path()), fs::directory_iterator()), 1);
}

// A user folder named outside the ANSI code page (Windows): the file lands in it and the path given
// back is its UTF-8 text.
TEST(EnregistrementFichier, DossierDeBaseAuNomHorsPageDeCodeAnsi) {
    DossierTemporaire racine;
    // The u8 literal makes the path from UTF-8 whatever the system's code page is.
    const fs::path base = racine.chemin() / fs::path(u8"Zoé Αθηνά") / "Documents";
    fs::create_directories(base);
    const auto resultat = enregistrerFichierLocal(base, "ZELVAR Ferrolia", "x.pdf", "YW Jj");
    ASSERT_TRUE(resultat.ok()) << resultat.erreur();
    const fs::path attendu = base / "ZELVAR Ferrolia" / "x.pdf";
    // On Windows `string()` would convert to the code page, which may lack these letters, so the
    // expected text is built from the UTF-8 form.
    const std::u8string texte = attendu.u8string();
    EXPECT_EQ(resultat.valeur().get<std::string>(), std::string(texte.begin(), texte.end()));
    EXPECT_EQ(lire(attendu), "abc");
}

TEST(EnregistrementFichier, UnDeuxiemeEnregistrementRemplaceLePremier) {
    DossierTemporaire base;
    // The first content, "longue version", is longer than the second, "court". Writing over it
    // without replacing the file would leave its tail behind.
    ASSERT_TRUE(enregistrerFichierLocal(base.chemin(), "D", "x.csv", "bG9uZ3VlIHZlcnNpb24=").ok());
    const auto second = enregistrerFichierLocal(base.chemin(), "D", "x.csv", "Y291cnQ=");
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(lire(second.valeur().get<std::string>()), "court");
}

TEST(EnregistrementFichier, UnContenuIllisibleNeCreeNiDossierNiFichier) {
    DossierTemporaire base;
    // "-" belongs to the URL variant of base64, which is not accepted. Decoding comes before the
    // folder is created, hence the check that "Nouveau" does not exist.
    const auto resultat = enregistrerFichierLocal(base.chemin(), "Nouveau", "x.pdf", "YW-j");
    ASSERT_FALSE(resultat.ok());
    EXPECT_EQ(resultat.erreur(), "Caractère base64 invalide");
    EXPECT_FALSE(fs::exists(base.chemin() / "Nouveau"));
}

TEST(EnregistrementFichier, LesNomsDangereuxRestentDansLeDossierDeBase) {
    DossierTemporaire base;
    // "../.." becomes ".._..", then loses its outer dots and leaves "_". The file name still holds
    // ".." after cleaning, so it takes the fallback name.
    const auto resultat = enregistrerFichierLocal(base.chemin(), "../..", "../../x.pdf", "YQ==");
    ASSERT_TRUE(resultat.ok());
    EXPECT_EQ(fs::path(resultat.valeur().get<std::string>()),
              base.chemin() / "_" / "document-zelvar.pdf");
}

TEST(EnregistrementFichier, UnDossierImpossibleACreerEstSignale) {
    DossierTemporaire base;
    // The temporary stream closes at the end of this statement. A regular file used as the base
    // makes creating a subfolder fail.
    std::ofstream(base.chemin() / "occupe") << "un fichier, pas un dossier";
    const auto resultat = enregistrerFichierLocal(base.chemin() / "occupe", "D", "x.pdf", "YQ==");
    ASSERT_FALSE(resultat.ok());
    EXPECT_TRUE(resultat.erreur().starts_with("Création dossier impossible : "))
        << resultat.erreur();
    // Something must follow the introduction: the system's reason.
    EXPECT_GT(resultat.erreur().size(), std::string("Création dossier impossible : ").size());
}

TEST(EnregistrementFichier, UneEcritureImpossibleEstSignaleeEtGardeLAncienFichier) {
    DossierTemporaire base;
    // A folder already sits where the file should go: the rename over it must fail.
    fs::create_directories(base.chemin() / "D" / "x.pdf" / "plein");
    const auto resultat = enregistrerFichierLocal(base.chemin(), "D", "x.pdf", "YQ==");
    ASSERT_FALSE(resultat.ok());
    EXPECT_TRUE(resultat.erreur().starts_with("Écriture fichier impossible : "))
        << resultat.erreur();
    EXPECT_TRUE(fs::is_directory(base.chemin() / "D" / "x.pdf" / "plein"));
    // The one entry is the "x.pdf" folder itself, so the temporary file was removed after the
    // failed rename.
    EXPECT_EQ(std::distance(fs::directory_iterator(base.chemin() / "D"), fs::directory_iterator()),
              1);
}

}  // namespace
