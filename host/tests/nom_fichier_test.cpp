#include "nom_fichier.hpp"

#include <gtest/gtest.h>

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
        Cas{".profile", "profile"},
        // Windows device names, whatever the case or extension, become ordinary names.
        Cas{"CON", "_CON"}, Cas{"NUL.pdf", "_NUL.pdf"}, Cas{"nul.tar.gz", "_nul.tar.gz"},
        Cas{"Com1.csv", "_Com1.csv"}, Cas{"lpt9", "_lpt9"}, Cas{"aux .pdf", "_aux .pdf"},
        Cas{"CONSOLE.pdf", "CONSOLE.pdf"}, Cas{"com10.pdf", "com10.pdf"},
        Cas{"devis-NUL.pdf", "devis-NUL.pdf"}));

// A name over 200 characters is shortened to 200, keeping its extension, never refused.
TEST(NettoyageNomLong, RaccourciSansPerdreLExtension) {
    const std::string long_(300, 'a');
    EXPECT_EQ(ferrolia::nettoyerNom(long_ + ".pdf", "repli"), std::string(196, 'a') + ".pdf");
    EXPECT_EQ(ferrolia::nettoyerNom(long_, "repli"), std::string(200, 'a'));
    // The cut never leaves a name ending in a space or a dot before the extension.
    EXPECT_EQ(ferrolia::nettoyerNom(std::string(193, 'a') + " . .bbbb.zelvar.json", "r"),
              std::string(193, 'a') + ".json");
    EXPECT_EQ(ferrolia::nettoyerNom(std::string(200, 'e'), "r"), std::string(200, 'e'));
    const std::string accents = std::string(150, 'x') + std::string(100, 'e') + "é.csv";
    EXPECT_EQ(ferrolia::nettoyerNom(accents, "r").size(), 200U);
}

}  // namespace
