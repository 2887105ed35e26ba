/*
 * Runs a table of raw names through the name cleaner and compares each result with the expected
 * name, using one fallback name throughout.
 */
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

// Spaces and dots are trimmed from both ends, as in "  .cache.  ", but a final newline becomes "_"
// and stays. A name with nothing left after trimming, such as "..." or "   ", takes the fallback.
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

}  // namespace
