#include "nom_fichier.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "dossier_temporaire.hpp"

namespace {

struct Cas {
    const char* nom;
    const char* attendu;
};

class NettoyageNom : public ::testing::TestWithParam<Cas> {};

TEST_P(NettoyageNom, NeGardeQueDesCaracteresSursOuLeRepli) {
    EXPECT_EQ(ferrolia::nettoyerNom(GetParam().nom, "document-zelvar.pdf"), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, NettoyageNom,
    ::testing::Values(
        Cas{"facture-12.pdf", "facture-12.pdf"},
        Cas{"Devis client_A 3.pdf", "Devis client_A 3.pdf"},
        // Slashes become "_", leading dots go, and the ".." that remains forces the fallback.
        Cas{"../../x.pdf", "document-zelvar.pdf"}, Cas{"...", "document-zelvar.pdf"},
        Cas{"", "document-zelvar.pdf"}, Cas{"   ", "document-zelvar.pdf"},
        Cas{"a..b.pdf", "document-zelvar.pdf"},
        // One "_" per accented character, not per UTF-8 byte.
        Cas{"Facture été.pdf", "Facture _t_.pdf"}, Cas{"reçu €.csv", "re_u _.csv"},
        Cas{"  .cache.  ", "cache"}, Cas{"..\\..\\win.ini", "document-zelvar.pdf"},
        Cas{"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"}, Cas{"tab\tnl\n", "tab_nl_"},
        Cas{".profile", "profile"}));

// Names as a Windows user's Documents folder takes them: each cleaned name, written into a real
// folder, is found there under exactly that name (Windows drops trailing dots and spaces, opens a
// device for "NUL.pdf" and refuses ":" or "?"), so the path the host returns is the file's.
class NomWindows : public ::testing::TestWithParam<Cas> {};

TEST_P(NomWindows, LeFichierEcritPorteLeNomRendu) {
    const std::string propre = ferrolia::nettoyerNom(GetParam().nom, "document-zelvar.pdf");
    EXPECT_EQ(propre, GetParam().attendu);
    DossierTemporaire dossier;
    { std::ofstream(dossier.chemin() / propre) << "contenu"; }
    std::vector<std::string> trouves;
    for (const auto& entree : std::filesystem::directory_iterator(dossier.chemin()))
        trouves.push_back(entree.path().filename().string());
    EXPECT_EQ(trouves, std::vector<std::string>{propre});
}

INSTANTIATE_TEST_SUITE_P(
    Cas, NomWindows,
    ::testing::Values(
        // Trailing dots and spaces, in any order, go together.
        Cas{"facture .", "facture"}, Cas{"devis. . .pdf . ", "devis. . .pdf"},
        Cas{"bon de livraison . .", "bon de livraison"},
        Cas{"releve:2026?.csv", "releve_2026_.csv"}, Cas{"a<b>c|d*e\"f.pdf", "a_b_c_d_e_f.pdf"}));

}  // namespace
