/*
 * Checks how the base folder is chosen: a configured documents folder first, then "Documents"
 * under the profile, then the local data folder, and last the temporary folder. The table-driven
 * cases feed a fake variable reader into the gathering of sources and compare the resulting
 * choice. A last test uses the reader of the real process environment.
 */
#include "dossiers.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using ferrolia::choisirDossierBase;
using ferrolia::lireSourcesDossiers;

// The lambda holds its own copy of the map, since the parameter is gone once this function
// returns. Empty values are reported as absent, like unset ones.
ferrolia::LecteurVariable environnement(std::map<std::string, std::string> variables) {
    return [variables](const char* nom) -> std::optional<std::string> {
        const auto trouvee = variables.find(nom);
        if (trouvee == variables.end() || trouvee->second.empty()) return std::nullopt;
        return trouvee->second;
    };
}

struct Cas {
    const char* description;
    std::map<std::string, std::string> variables;
    std::optional<std::filesystem::path> documentsXdg;
    std::filesystem::path attendu;
};

class ChoixDossierBase : public ::testing::TestWithParam<Cas> {};

TEST_P(ChoixDossierBase, SuitLOrdreDocumentsDonneesLocalesTemporaire) {
    const Cas& cas = GetParam();
    const auto sources =
        lireSourcesDossiers(environnement(cas.variables), cas.documentsXdg, "/tmp");
    EXPECT_EQ(choisirDossierBase(sources), cas.attendu) << cas.description;
}

INSTANTIATE_TEST_SUITE_P(
    Cas, ChoixDossierBase,
    ::testing::Values(
        Cas{"dossier XDG configuré",
            {{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "/d"}},
            "/home/ana/Mes documents",
            "/home/ana/Mes documents"},
        Cas{"profil seul", {{"HOME", "/home/ana"}}, std::nullopt, "/home/ana/Documents"},
        Cas{"profil et données locales",
            {{"HOME", "/home/ana"}, {"XDG_DATA_HOME", "/d"}},
            std::nullopt,
            "/home/ana/Documents"},
        Cas{"sans profil", {{"XDG_DATA_HOME", "/srv/donnees"}}, std::nullopt, "/srv/donnees"},
        Cas{"profil vide = absent",
            {{"HOME", ""}, {"XDG_DATA_HOME", "/srv/donnees"}},
            std::nullopt,
            "/srv/donnees"},
        Cas{"rien", {}, std::nullopt, "/tmp"}));

}  // namespace

namespace {

TEST(ChoixDossierBase, LitLesVariablesDuProcessusEtIgnoreLesValeursVides) {
    ::setenv("HOME", "", 1);
    ::setenv("XDG_DATA_HOME", "/srv/partage", 1);
    // The same reader serves both checks below, so it must look the variable up at each call: once
    // HOME is set, the choice moves from "/srv/partage" to "/home/ana/Documents". The changed
    // variables stay set in the process after this test.
    const auto lire = ferrolia::lecteurEnvironnementProcessus();
    EXPECT_EQ(lire("HOME"), std::nullopt);
    EXPECT_EQ(choisirDossierBase(lireSourcesDossiers(lire, std::nullopt, "/tmp")), "/srv/partage");
    ::setenv("HOME", "/home/ana", 1);
    EXPECT_EQ(choisirDossierBase(lireSourcesDossiers(lire, std::nullopt, "/tmp")),
              "/home/ana/Documents");
}

}  // namespace
