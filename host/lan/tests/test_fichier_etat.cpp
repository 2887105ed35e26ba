#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "lan/fichier_etat.hpp"
#include "lan/journal.hpp"
#include "lan/sessions.hpp"
#include "support.hpp"

namespace lan {
namespace {

using test::kDebut;

TEST(CheminFichierEtat, DossierDuPaquetNettoye) {
    EXPECT_EQ(cheminFichierEtat("/d", "com.zelvar.ferrolia"),
              std::filesystem::path("/d/ZELVAR/com.zelvar.ferrolia/wifi_state.json"));
    // Two dots could climb out of the data folder, so the whole name is replaced by a default one.
    // A slash, in the next case, is turned into an underscore and the rest of the name kept.
    EXPECT_EQ(cheminFichierEtat("/d", "a..b"),
              std::filesystem::path("/d/ZELVAR/com.zelvar.app/wifi_state.json"));
    EXPECT_EQ(cheminFichierEtat("/d", "a/b"),
              std::filesystem::path("/d/ZELVAR/a_b/wifi_state.json"));
}

TEST(CheminFichierEtat, DossierDeDonneesDeLUtilisateur) {
    // The environment belongs to the whole process, so the former values are copied first and put
    // back at the end; otherwise later tests would see the changed folders.
    const std::string ancienXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    const std::string ancienHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/x/donnees", 1);
    EXPECT_EQ(dossierDonneesParDefaut(), std::filesystem::path("/x/donnees"));
    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", "/home/u", 1);
    EXPECT_EQ(dossierDonneesParDefaut(), std::filesystem::path("/home/u/.local/share"));
    ::unsetenv("HOME");
    // With neither variable set there is no folder at all, rather than a guess at one.
    EXPECT_FALSE(dossierDonneesParDefaut());
    if (!ancienXdg.empty()) ::setenv("XDG_DATA_HOME", ancienXdg.c_str(), 1);
    if (!ancienHome.empty()) ::setenv("HOME", ancienHome.c_str(), 1);
}

TEST(EcritureAtomique, FichierLisibleParLUtilisateurSeulementEtSansTemporaire) {
    test::DossierTemporaire dossier;
    // The target exists beforehand with old content and mode 0644, so the test also covers
    // replacing a file whose rights are too wide.
    const auto chemin = dossier.chemin() / "a" / "b" / "wifi_state.json";
    {
        std::filesystem::create_directories(chemin.parent_path());
        std::ofstream(chemin) << "ancien";
        ::chmod(chemin.c_str(), 0644);
    }
    ASSERT_TRUE(ecrireFichierAtomique(chemin, R"({"revision":3})"));
    struct stat infos {};
    ASSERT_EQ(::stat(chemin.c_str(), &infos), 0);
    // The mask removes the file type bits and leaves the permissions: read and write for the
    // owner, nothing for others.
    EXPECT_EQ(infos.st_mode & 0777, 0600U);
    EXPECT_EQ(lireFichierEtat(chemin), json::parse(R"({"revision":3})"));
    // One entry in the folder means that the temporary file used for the write became the final
    // one or was removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(chemin.parent_path()),
                            std::filesystem::directory_iterator()),
              1);
}

// Failure is reported through the return value, not by an exception, so callers have to look at
// it.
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
        options.monotone = horloge.fonction();
        options.dossierDonnees = dossier.chemin();
        options.journalMinimal = 64 * 1024;  // several images within a few thousand changes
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
    // Created one full session length before kDebut, so it has run out by the time of the save.
    creerSession(etat, etat.comptes[3], "vieille", "Tel", kDebut - kDureeSessionMs);
    etat.noterOperation("op-1");
    etat.revision = 40;
    premier->sauvegarderFichierEtat();
    const auto fichier = lireFichierEtat(chemin());
    ASSERT_TRUE(fichier);
    // Only sessions that may still be used are written: revoked and worn-out ones go.
    ASSERT_EQ((*fichier)["sessions"].size(), 1U);
    EXPECT_EQ((*fichier)["sessions"][0]["token"], "valide");

    // The new runtime starts at revision 2 and the file lifts it to 40. The higher value wins,
    // which keeps the counter from going back for clients that have already seen 40.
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

// A change logs only the new activity time of its session, which reading back lays over it.
TEST_F(FichierEtat, ActiviteDesSessionsRelue) {
    auto premier = nouveauRuntime();
    {
        const std::lock_guard verrou(premier->verrou);
        auto& etat = premier->etat;
        premier->consigner(
            EntreeConnexion{creerSession(etat, etat.comptes[1], "t1", "Tel", kDebut), {}, {}});
        const json mutation{{"op_uuid", "o1"}, {"type", "delete"}, {"table", "t"}, {"id", "x"}};
        premier->attendreDurable(
            premier->consigner(EntreeMutation{mutation, "t1", kDebut + 250'000, std::nullopt}));
    }
    premier
        .reset();  // a restart: the first run ends, its image finished, before its files are read
    auto second = nouveauRuntime();
    second->chargerFichierEtat();
    ASSERT_EQ(second->etat.sessions.size(), 1U);
    EXPECT_EQ(second->etat.sessions[0]["derniere_activite_ms"], kDebut + 250'000);
}

TEST_F(FichierEtat, FichierAbsentOuCorrompuNeChangeRien) {
    auto runtime = nouveauRuntime();
    runtime->etat.sessions = json::array({{{"token", "en-memoire"}}});
    runtime->chargerFichierEtat();  // missing
    EXPECT_EQ(runtime->etat.sessions.size(), 1U);
    std::filesystem::create_directories(chemin().parent_path());
    // JSON cut in the middle of a string. The load must give up before touching the state, so the
    // session in memory and revision 2 both stay.
    std::ofstream(chemin()) << R"({"sessions": [ tronqué)";
    runtime->chargerFichierEtat();
    EXPECT_EQ(runtime->etat.sessions.size(), 1U);
    EXPECT_EQ(runtime->etat.revision, 2);
}

// A state file cut short or garbage is kept beside, under a name the owner is told; the service
// starts with what its logs still hold, and its next image does not write over the copy.
TEST_F(FichierEtat, FichierIllisibleGardeDeCoteEtJournauxRelus) {
    // A sign-in in the log after the image (the first change of a run goes into an image).
    const auto sessionDansLeJournal = [&] {
        auto premier = nouveauRuntime();
        const std::lock_guard verrou(premier->verrou);
        premier->chargerFichierEtat();
        premier->attendreDurable(premier->consigner(EntreeRevocation{"autre"}));
        premier->sauvegarderFichierEtat();
        premier->attendreDurable(premier->consigner(EntreeConnexion{
            creerSession(premier->etat, premier->etat.comptes[1], "t1", "Tel", kDebut), {}, {}}));
    };
    sessionDansLeJournal();
    for (const std::string illisible :
         {std::string(R"({"sessions": [ {"tok)"), std::string("\x00\x01"), std::string("[1, 2]")}) {
        std::ofstream(chemin(), std::ios::trunc) << illisible;
        const std::string nom = "wifi_state.json.illisible-" + std::to_string(horloge.ms->load());
        auto runtime = nouveauRuntime();
        {
            const std::lock_guard verrou(runtime->verrou);
            runtime->chargerFichierEtat();
            EXPECT_EQ(runtime->etatStockage()["fichier_illisible"], nom) << illisible;
            ASSERT_EQ(runtime->etat.sessions.size(), 1U) << illisible;
            EXPECT_EQ(runtime->etat.sessions[0]["token"], "t1");
            runtime->sauvegarderFichierEtat();
        }
        std::ifstream copie(chemin().parent_path() / nom);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copie), {}), illisible);
        EXPECT_TRUE(lireFichierEtat(chemin())->is_object());  // a new image in its place
        horloge.avancer(1);
        // The new image folded the logs in: a log entry again for the next case.
        std::filesystem::remove(chemin());
        sessionDansLeJournal();
    }
}

TEST_F(FichierEtat, SansDossierDeDonneesNiLuNiEcrit) {
    OptionsRuntime options;
    options.dossierDonnees = std::nullopt;
    // Without a folder, saving and loading do nothing and raise no error; the service then works
    // from memory alone.
    WifiRuntime runtime(std::move(options));
    EXPECT_FALSE(runtime.cheminFichierEtat());
    runtime.sauvegarderFichierEtat();
    runtime.chargerFichierEtat();
    EXPECT_EQ(runtime.etat.revision, 1);
}

// A collaborator who got 200 keeps the change even if the host stops before the owner pulls it.
TEST_F(FichierEtat, LesChangementsNonTiresSurviventAUnArret) {
    auto premier = nouveauRuntime();
    {
        auto& etat = premier->etat;
        const std::lock_guard verrou(premier->verrou);
        json mutation{{"op_uuid", "o1"},
                      {"type", "upsert"},
                      {"table", "ventes"},
                      {"record", {{"id", "v1"}}},
                      {"utilisateur", "oper"}};
        etat.mettreEnFile(mutation);
        etat.noterOperation("o1");
        premier->consigner(EntreeMutation{mutation, {}, {}, {}});
        noterIdentifiants(etat, etat.comptes[5], {{"sel_hex", "s2"}, {"premier_acces", false}});
        premier->consigner(
            EntreeConnexion{creerSession(etat, etat.comptes[5], "t5", "Tel", kDebut),
                            json{{"id", "c-nouveau"}, {"sel_hex", "s2"}, {"premier_acces", false}},
                            {}});
        noterStatutInvitation(etat, "123456", "consommee");
        premier->attendreDurable(premier->consigner(EntreeInvitation{{"123456", "consommee"}}));
    }

    premier
        .reset();  // a restart: the first run ends, its image finished, before its files are read
    auto second = nouveauRuntime();
    second->chargerFichierEtat();
    EXPECT_EQ(second->etat.tables["ventes"], json::array({{{"id", "v1"}}}));
    EXPECT_EQ(second->etat.invitations[0]["statut"], "consommee");
    EXPECT_EQ(second->etat.comptes[5]["sel_hex"], "s2");
    EXPECT_TRUE(second->etat.operationAppliquee("o1"));
    const json tirage = tirer(second->etat, kDebut).enJson();
    ASSERT_EQ(tirage["mutations"].size(), 1U);
    EXPECT_EQ(tirage["mutations"][0]["op_uuid"], "o1");
    EXPECT_EQ(tirage["comptes_maj"][5]["premier_acces"], false);
    EXPECT_EQ(tirage["invitations_maj"][0]["statut"], "consommee");
}

// What the page acknowledged is gone after a restart; the rest is handed out again, in order.
TEST_F(FichierEtat, LesAcquittementsSurviventAUnArret) {
    auto premier = nouveauRuntime();
    {
        const std::lock_guard verrou(premier->verrou);
        for (const char* op : {"o1", "o2", "o3"}) {
            json mutation{{"op_uuid", op}, {"type", "delete"}, {"table", "ventes"}, {"id", op}};
            premier->etat.mettreEnFile(mutation);
            premier->etat.noterOperation(op);
            premier->consigner(EntreeMutation{mutation, {}, {}, {}});
        }
        tirerSansRetirer(premier->etat, kDebut);
        premier->attendreDurable(
            premier->consigner(*acquitter(premier->etat, {{"o2"}, false, false})));
    }
    premier
        .reset();  // a restart: the first run ends, its image finished, before its files are read
    auto second = nouveauRuntime();
    second->chargerFichierEtat();
    const json tirage = tirerSansRetirer(second->etat, kDebut).enJson();
    ASSERT_EQ(tirage["mutations"].size(), 2U);
    EXPECT_EQ(tirage["mutations"][0]["op_uuid"], "o1");
    EXPECT_EQ(tirage["mutations"][1]["op_uuid"], "o3");
}

// The file of an earlier version kept whole account lists; they must not come back over the
// owner's later decisions.
TEST_F(FichierEtat, AnciennesListesEntieresIgnorees) {
    std::filesystem::create_directories(chemin().parent_path());
    // Builds an old file in which account 2 is active, while the owner has since made it inactive
    // in memory. Loading must leave it inactive and have no account change waiting for the next
    // pull.
    json anciens = test::snapshotExemple()["comptes"];
    anciens[2]["actif"] = true;
    std::ofstream(chemin()) << json{{"comptes_maj", anciens}, {"revision", 3}}.dump();
    auto runtime = nouveauRuntime();
    runtime->etat.comptes[2]["actif"] = false;
    runtime->chargerFichierEtat();
    EXPECT_EQ(runtime->etat.comptes[2]["actif"], false);
    EXPECT_TRUE(tirer(runtime->etat, kDebut).enJson()["comptes_maj"].is_null());
}

// The log takes one line per change; the whole state is written only once the log outgrows it,
// and reading back gives the same state either way.
TEST_F(FichierEtat, JournalPuisImageRelusALIdentique) {
    auto premier = nouveauRuntime();
    {
        const std::lock_guard verrou(premier->verrou);
        std::uint64_t derniere = 0;
        for (int i = 0; i < 3000; ++i) {
            json mutation{{"op_uuid", "o" + std::to_string(i)},
                          {"type", "upsert"},
                          {"table", "ventes"},
                          {"record", {{"id", "v" + std::to_string(i % 50)}, {"i", i}}}};
            premier->etat.mettreEnFile(mutation);
            premier->etat.noterOperation(mutation["op_uuid"]);
            premier->etat.revision += 1;
            derniere = premier->consigner(EntreeMutation{mutation, {}, {}, {}});
        }
        premier->attendreDurable(derniere);
    }
    const json attendues = premier->etat.mutations();
    const auto revision = premier->etat.revision;
    premier.reset();  // the image being written is finished and the logs it covers removed
    ASSERT_TRUE(std::filesystem::exists(chemin()));
    EXPECT_LT(lireJournaux(chemin()).size(), 3000U);  // images replaced the older lines
    EXPECT_GT(lireFichierEtat(chemin())->value("sequence", 0), 0);

    // A write the machine did not finish leaves a torn last line: it is skipped.
    std::ofstream(journaux(chemin()).back().second, std::ios::app)
        << R"({"n":999999,"mutation":{"op_uuid":"dé)";
    auto second = nouveauRuntime();
    second->chargerFichierEtat();
    EXPECT_EQ(second->etat.mutations(), attendues);
    EXPECT_EQ(second->etat.revision, revision);
    EXPECT_EQ(second->etat.tables["ventes"].size(), 50U);
    EXPECT_EQ(second->etat.tables["ventes"][49]["i"], 2999);
}

}  // namespace
}  // namespace lan
