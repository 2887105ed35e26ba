#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "lan/fichier_etat.hpp"
#include "lan/sessions.hpp"
#include "support.hpp"

namespace lan {
namespace {

using test::kDebut;

TEST(CheminFichierEtat, DossierDuPaquetNettoye) {
    EXPECT_EQ(cheminFichierEtat("/d", "com.zelvar.ferrolia"),
              std::filesystem::path("/d/ZELVAR/com.zelvar.ferrolia/wifi_state.json"));
    EXPECT_EQ(cheminFichierEtat("/d", "a..b"),
              std::filesystem::path("/d/ZELVAR/com.zelvar.app/wifi_state.json"));
    EXPECT_EQ(cheminFichierEtat("/d", "a/b"),
              std::filesystem::path("/d/ZELVAR/a_b/wifi_state.json"));
}

TEST(CheminFichierEtat, DossierDeDonneesDeLUtilisateur) {
    const std::string ancienXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string ancienHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/x/donnees", 1);
    EXPECT_EQ(dossierDonneesParDefaut(), std::filesystem::path("/x/donnees"));
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(dossierDonneesParDefaut(), std::filesystem::path("/home/u/.local/share"));
    ::unsetenv("HOME");
    EXPECT_FALSE(dossierDonneesParDefaut());
    if (!ancienXdg.empty()) ::setenv("XDG_DATA_HOME", ancienXdg.c_str(), 1);
    if (!ancienHome.empty()) ::setenv("HOME", ancienHome.c_str(), 1);
}

TEST(EcritureAtomique, FichierLisibleParLUtilisateurSeulementEtSansTemporaire) {
    test::DossierTemporaire dossier;
    const auto chemin = dossier.chemin() / "a" / "b" / "wifi_state.json";
    {
        std::filesystem::create_directories(chemin.parent_path());
        std::ofstream(chemin) << "ancien";
        ::chmod(chemin.c_str(), 0644);
    }
    ASSERT_TRUE(ecrireFichierAtomique(chemin, R"({"revision":3})"));
    struct stat infos {};
    ASSERT_EQ(::stat(chemin.c_str(), &infos), 0);
    EXPECT_EQ(infos.st_mode & 0777, 0600U);
    EXPECT_EQ(lireFichierEtat(chemin), json::parse(R"({"revision":3})"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chemin.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(EcritureAtomique, EchecSignaleSansRienLaisser) {
    test::DossierTemporaire dossier;
    std::ofstream(dossier.chemin() / "fichier") << "x";
    // The parent "folder" is a file: nothing can be created there.
    EXPECT_FALSE(ecrireFichierAtomique(dossier.chemin() / "fichier" / "wifi_state.json", "{}"));
}

class FichierEtat : public testing::Test {
  protected:
    std::unique_ptr<WifiRuntime> nouveauRuntime() {
        OptionsRuntime options;
        options.horloge = horloge.fonction();
        options.dossierDonnees = dossier.chemin();
        auto runtime = std::make_unique<WifiRuntime>(std::move(options));
        appliquerSnapshot(runtime->etat, test::snapshotExemple());
        return runtime;
    }
    std::filesystem::path chemin() const {
        return dossier.chemin() / "ZELVAR" / "com.zelvar.ferrolia" / "wifi_state.json";
    }
    test::DossierTemporaire dossier;
    test::HorlogeReglable horloge;
};

TEST_F(FichierEtat, AllerRetourDesSessionsOperationsEtRevision) {
    auto premier = nouveauRuntime();
    auto& etat = premier->etat;
    creerSession(etat, etat.comptes[1], "valide", "Tel", kDebut);
    creerSession(etat, etat.comptes[2], "revoquee", "Tel", kDebut)["revoquee"] = true;
    creerSession(etat, etat.comptes[3], "vieille", "Tel", kDebut - kDureeSessionMs);
    etat.noterOperation("op-1");
    etat.revision = 40;
    premier->sauvegarderFichierEtat();
    const auto fichier = lireFichierEtat(chemin());
    ASSERT_TRUE(fichier);
    EXPECT_EQ((*fichier)["sessions"].size(), 3U);  // every session is written

    auto second = nouveauRuntime();
    second->chargerFichierEtat();
    ASSERT_EQ(second->etat.sessions.size(), 1U);
    EXPECT_EQ(second->etat.sessions[0]["token"], "valide");
    EXPECT_TRUE(second->etat.operationAppliquee("op-1"));
    EXPECT_EQ(second->etat.revision, 40);

    // A smaller revision in the file never takes the counter back.
    auto troisieme = nouveauRuntime();
    troisieme->etat.revision = 50;
    troisieme->chargerFichierEtat();
    EXPECT_EQ(troisieme->etat.revision, 50);
}

TEST_F(FichierEtat, FichierAbsentOuCorrompuNeChangeRien) {
    auto runtime = nouveauRuntime();
    runtime->etat.sessions = json::array({{{"token", "en-memoire"}}});
    runtime->chargerFichierEtat();  // missing
    EXPECT_EQ(runtime->etat.sessions.size(), 1U);
    std::filesystem::create_directories(chemin().parent_path());
    std::ofstream(chemin()) << R"({"sessions": [ tronqué)";
    runtime->chargerFichierEtat();
    EXPECT_EQ(runtime->etat.sessions.size(), 1U);
    EXPECT_EQ(runtime->etat.revision, 2);
}

TEST_F(FichierEtat, SansDossierDeDonneesNiLuNiEcrit) {
    OptionsRuntime options;
    options.dossierDonnees = std::nullopt;
    WifiRuntime runtime(std::move(options));
    EXPECT_FALSE(runtime.cheminFichierEtat());
    runtime.sauvegarderFichierEtat();
    runtime.chargerFichierEtat();
    EXPECT_EQ(runtime.etat.revision, 1);
}

// A collaborator who got 200 keeps the change even if the host stops before the owner pulls it.
TEST_F(FichierEtat, LesChangementsNonTiresSurviventAUnArret) {
    auto premier = nouveauRuntime();
    auto& etat = premier->etat;
    etat.mutations.push_back({{"op_uuid", "o1"},
                              {"type", "upsert"},
                              {"table", "ventes"},
                              {"record", {{"id", "v1"}}},
                              {"utilisateur", "oper"}});
    etat.comptes[5]["premier_acces"] = false;
    etat.comptes_modifies = true;
    etat.invitations[0]["statut"] = "consommee";
    etat.invitations_modifiees = true;
    premier->sauvegarderFichierEtat();

    auto second = nouveauRuntime();
    second->chargerFichierEtat();
    EXPECT_EQ(second->etat.tables["ventes"], json::array({{{"id", "v1"}}}));
    EXPECT_EQ(second->etat.invitations[0]["statut"], "consommee");
    const json tirage = tirer(second->etat, kDebut);
    ASSERT_EQ(tirage["mutations"].size(), 1U);
    EXPECT_EQ(tirage["mutations"][0]["op_uuid"], "o1");
    EXPECT_EQ(tirage["comptes_maj"][5]["premier_acces"], false);
    EXPECT_EQ(tirage["invitations_maj"][0]["statut"], "consommee");
}

TEST_F(FichierEtat, LeFichierEtLaMemoireSeFusionnentSansDoublon) {
    auto runtime = nouveauRuntime();
    runtime->etat.mutations = {
        {{"op_uuid", "o1"}, {"type", "delete"}, {"table", "t"}, {"id", "x"}}};
    runtime->sauvegarderFichierEtat();
    runtime->etat.mutations.push_back(
        {{"op_uuid", "o2"}, {"type", "delete"}, {"table", "t"}, {"id", "y"}});
    runtime->chargerFichierEtat();
    ASSERT_EQ(runtime->etat.mutations.size(), 2U);
    EXPECT_EQ(runtime->etat.mutations[0]["op_uuid"], "o1");
    EXPECT_EQ(runtime->etat.mutations[1]["op_uuid"], "o2");
}

}  // namespace
}  // namespace lan
