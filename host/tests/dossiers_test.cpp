/*
 * Checks how the base folder for documents is chosen. Variables are read through a function into a
 * set of sources, from which the folder is then picked, so most cases run on a map and leave the
 * real environment alone. The last test goes through the process's own variables, which it
 * changes.
 */
#include "dossiers.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

using ferrolia::choisirDossierBase;
using ferrolia::lireSourcesDossiers;

// The same rules read other variables on each system.
#ifdef _WIN32
const std::string kProfil = "USERPROFILE";
const std::string kDonnees = "LOCALAPPDATA";
// An empty value removes the variable here, whereas `setenv` below keeps it with an empty text.
// Both must read as absent.
void poser(const std::string& nom, const char* valeur) {
    ::_putenv_s(nom.c_str(), valeur);
}
#else
const std::string kProfil = "HOME";
const std::string kDonnees = "XDG_DATA_HOME";
void poser(const std::string& nom, const char* valeur) {
    ::setenv(nom.c_str(), valeur, 1);
}
#endif

// The map is copied into the returned function, which can therefore outlive the argument. An empty
// value is reported as absent, as the process reader does.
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

// The order is the configured documents folder, then "Documents" under the profile, then local
// data, then the temporary folder. The first case sets the first three sources and expects the
// configured one.
INSTANTIATE_TEST_SUITE_P(
    Cas, ChoixDossierBase,
    ::testing::Values(
        Cas{"dossier XDG configuré",
            {{kProfil, "/home/ana"}, {kDonnees, "/d"}},
            "/home/ana/Mes documents",
            "/home/ana/Mes documents"},
        Cas{"profil seul", {{kProfil, "/home/ana"}}, std::nullopt, "/home/ana/Documents"},
        Cas{"profil et données locales",
            {{kProfil, "/home/ana"}, {kDonnees, "/d"}},
            std::nullopt,
            "/home/ana/Documents"},
        Cas{"sans profil", {{kDonnees, "/srv/donnees"}}, std::nullopt, "/srv/donnees"},
        Cas{"profil vide = absent",
            {{kProfil, ""}, {kDonnees, "/srv/donnees"}},
            std::nullopt,
            "/srv/donnees"},
        Cas{"rien", {}, std::nullopt, "/tmp"}));

}  // namespace

namespace {

TEST(ChoixDossierBase, LitLesVariablesDuProcessusEtIgnoreLesValeursVides) {
    poser(kProfil, "");
    poser(kDonnees, "/srv/partage");
    const auto lire = ferrolia::lecteurEnvironnementProcessus();
    EXPECT_EQ(lire(kProfil.c_str()), std::nullopt);
    EXPECT_EQ(choisirDossierBase(lireSourcesDossiers(lire, std::nullopt, "/tmp")), "/srv/partage");
    // `lire` was made before this change and must see it: variables are looked up at each call,
    // not captured when the reader is created.
    poser(kProfil, "/home/ana");
    EXPECT_EQ(choisirDossierBase(lireSourcesDossiers(lire, std::nullopt, "/tmp")),
              "/home/ana/Documents");
}

}  // namespace
