// The LAN commands as the host's command table calls them.
#include <gtest/gtest.h>

#include "lan/journal.hpp"
#include "support.hpp"

namespace lan {
namespace {

json document(const ResultatCommande& r) {
    EXPECT_TRUE(r.ok) << r.erreur;
    return json::parse(r.valeur.get<std::string>());
}

TEST(Commandes, MajSnapshotInvalideNeChangeRien) {
    WifiRuntime runtime(OptionsRuntime{.dossierDonnees = std::nullopt});
    const auto r = majSnapshotWifi(runtime, {{"snapshotJson", "{pas json"}});
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.erreur.starts_with("Snapshot JSON invalide : ")) << r.erreur;
    EXPECT_EQ(runtime.etat.revision, 1);
    EXPECT_EQ(document(majSnapshotWifi(runtime, {{"snapshotJson", "{}"}})),
              json({{"ok", true}, {"revision", 2}}));
    EXPECT_FALSE(majSnapshotWifi(runtime, json::object()).ok);
}

TEST(Commandes, DemarrerAvecSnapshotIlliblePuisDejaEnMarche) {
    WifiRuntime runtime(OptionsRuntime{.dossierDonnees = std::nullopt});
    const json premier = document(
        demarrerServeurWifi(runtime, {{"port", test::portLibre()}, {"snapshotJson", "x"}}));
    EXPECT_EQ(premier["actif"], true);
    EXPECT_EQ(premier["revision"], 1);  // the unreadable snapshot was skipped
    EXPECT_EQ(premier["sessions"], json::array());
    // Already running: the snapshot applies, the listener stays the same.
    const json second =
        document(demarrerServeurWifi(runtime, {{"port", 0}, {"snapshotJson", "{}"}}));
    EXPECT_EQ(second["port"], premier["port"]);
    EXPECT_EQ(second["revision"], 2);
    EXPECT_EQ(second["url_base"], premier["url_base"]);
    EXPECT_TRUE(arreterServeurWifi(runtime, {}).valeur.is_null());
    EXPECT_EQ(document(etatServeurWifi(runtime, {}))["actif"], false);
    // Stopping twice is harmless.
    EXPECT_TRUE(arreterServeurWifi(runtime, {}).ok);
}

TEST(Commandes, ArgumentsRefuses) {
    WifiRuntime runtime(OptionsRuntime{.dossierDonnees = std::nullopt});
    EXPECT_EQ(demarrerServeurWifi(runtime, {{"port", 70'000}, {"snapshotJson", "{}"}}).erreur,
              "Argument invalide : port");
    EXPECT_EQ(demarrerServeurWifi(runtime, {{"port", "1"}, {"snapshotJson", "{}"}}).erreur,
              "Argument invalide : port");
    EXPECT_EQ(demarrerServeurWifi(runtime, {{"port", 1}}).erreur,
              "Argument invalide : snapshotJson");
    EXPECT_FALSE(runtime.actif);
}

TEST(Commandes, TableDesCommandes) {
    std::vector<std::string> noms;
    for (const auto& c : kCommandesLan) noms.emplace_back(c.nom);
    EXPECT_EQ(noms, (std::vector<std::string>{
                        "demarrer_serveur_wifi", "arreter_serveur_wifi", "etat_serveur_wifi",
                        "maj_snapshot_wifi", "tirer_mutations_wifi", "revoquer_session_wifi",
                        "ouvrir_publication_wifi", "ajouter_partie_wifi",
                        "terminer_publication_wifi", "abandonner_publication_wifi"}));
    EXPECT_EQ(kCommandesLan[0].arguments.size(), 2U);
    EXPECT_EQ(kCommandesLan[5].arguments[0].cle, "token");
}

TEST(Commandes, RevoquerJetonInconnuReussitEtSauvegarde) {
    test::DossierTemporaire dossier;
    WifiRuntime runtime(OptionsRuntime{.dossierDonnees = dossier.chemin()});
    EXPECT_TRUE(revoquerSessionWifi(runtime, {{"token", "inconnu"}}).ok);
    // In the log, or in the image that replaced it (looked for second: a log is removed only
    // once the image covering it is in place).
    const auto chemin = dossier.chemin() / "ZELVAR/com.zelvar.app/wifi_state.json";
    const bool consignee = !lireJournaux(chemin).empty();
    EXPECT_TRUE(consignee || std::filesystem::exists(chemin));
}

}  // namespace
}  // namespace lan
