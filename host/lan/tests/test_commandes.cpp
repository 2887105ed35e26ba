// The LAN commands as the host's command table calls them.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "lan/journal.hpp"
#include "support.hpp"

namespace lan {
namespace {

// Unwraps the JSON text a command returns. EXPECT_TRUE does not stop the test, so after a failed
// command the conversion below may still throw.
json document(const ResultatCommande& r) {
    EXPECT_TRUE(r.ok) << r.erreur;
    return json::parse(r.valeur.get<std::string>());
}

// Without a data folder the runtime has no state file path, so these tests write nothing to disk.
// The revision shows whether a snapshot was applied: it stays at 1 after the refusal and reaches 2
// with "{}".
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
    // 70'000 exceeds 65'535, the largest TCP port. The next call passes a number as text, which is
    // refused rather than converted.
    EXPECT_EQ(demarrerServeurWifi(runtime, {{"port", 70'000}, {"snapshotJson", "{}"}}).erreur,
              "Argument invalide : port");
    EXPECT_EQ(demarrerServeurWifi(runtime, {{"port", "1"}, {"snapshotJson", "{}"}}).erreur,
              "Argument invalide : port");
    // The port is acceptable here, so the error must name the missing snapshot.
    EXPECT_EQ(demarrerServeurWifi(runtime, {{"port", 1}}).erreur,
              "Argument invalide : snapshotJson");
    // None of the refused calls may leave the service marked as running.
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
    // Declared before the runtime so that it is destroyed after it: the folder must exist for as
    // long as the journal may write there.
    test::DossierTemporaire dossier;
    WifiRuntime runtime(OptionsRuntime{.dossierDonnees = dossier.chemin()});
    EXPECT_TRUE(revoquerSessionWifi(runtime, {{"token", "inconnu"}}).ok);
    // In the log, or in the image that replaced it (looked for second: a log is removed only
    // once the image covering it is in place).
    const auto chemin = dossier.chemin() / "ZELVAR/com.zelvar.app/wifi_state.json";
    // No snapshot was loaded, so the path uses the package identifier the state starts with.
    // Either trace is enough, since the log may or may not have been replaced by now.
    const bool consignee = !lireJournaux(chemin).empty();
    EXPECT_TRUE(consignee || std::filesystem::exists(chemin));
}

// A listener of another program on `port`, for as long as it lives.
class PortOccupe {
  public:
    explicit PortOccupe(std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_addr.s_addr = htonl(INADDR_ANY);
        adresse.sin_port = htons(port);
        ok_ = ::bind(fd_, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) == 0 &&
              ::listen(fd_, 1) == 0;
    }
    ~PortOccupe() { ::close(fd_); }
    PortOccupe(const PortOccupe&) = delete;
    PortOccupe& operator=(const PortOccupe&) = delete;
    bool ok() const { return ok_; }

  private:
    int fd_;
    bool ok_ = false;
};

// One start of the service in a new process over the data folder, asked for `port`; its status.
json demarrerDansUnNouveauProcessus(const std::filesystem::path& donnees, std::uint16_t port) {
    WifiRuntime runtime(OptionsRuntime{.dossierDonnees = donnees});
    const json statut =
        document(demarrerServeurWifi(runtime, {{"port", port}, {"snapshotJson", "{}"}}));
    arreterServeurWifi(runtime, {});
    return statut;
}

TEST(Commandes, LePortDuDernierDemarrageEstEssayeDAbordEtUnChangementEstSignale) {
    test::DossierTemporaire dossier;
    const std::uint16_t premier = test::portLibre();
    std::uint16_t autre = test::portLibre();
    while (autre >= premier && autre <= premier + 10) autre = test::portLibre();

    EXPECT_EQ(demarrerDansUnNouveauProcessus(dossier.chemin(), premier)["port"], premier);
    // Asked for another port, the next start takes the one of the last start again.
    const json repris = demarrerDansUnNouveauProcessus(dossier.chemin(), autre);
    EXPECT_EQ(repris["port"], premier);
    EXPECT_TRUE(repris["port_precedent"].is_null());
    {
        // That port is taken meanwhile: the service moves, and says from where.
        const PortOccupe occupe(premier);
        ASSERT_TRUE(occupe.ok());
        const json deplace = demarrerDansUnNouveauProcessus(dossier.chemin(), autre);
        EXPECT_NE(deplace["port"], premier);
        EXPECT_EQ(deplace["port_precedent"], premier);
        EXPECT_EQ(deplace["url_base"].get<std::string>().ends_with(":" + deplace["port"].dump()), true);
    }
    // The port it moved to is now the one kept: phones that followed the move keep it.
    const json suivant = demarrerDansUnNouveauProcessus(dossier.chemin(), premier);
    EXPECT_NE(suivant["port"], premier);
    EXPECT_TRUE(suivant["port_precedent"].is_null());
}

TEST(Commandes, LIdentiteDeLInstallationPublieeEstDansInfoEtDansLInstantane) {
    test::ServiceEnMarche service;
    json snapshot = test::snapshotExemple();
    snapshot["identifiant_installation"] = "installation-1";
    ASSERT_TRUE(majSnapshotWifi(service.runtime(), {{"snapshotJson", snapshot.dump()}}).ok);
    EXPECT_EQ(service.get("/api/wifi/info").corpsJson()["identifiant_installation"], "installation-1");
    const std::string jeton = service.connecter("gest", "pin-Gest", "mdp-Gest");
    EXPECT_EQ(service.get("/api/wifi/snapshot", jeton).corpsJson()["identifiant_installation"],
              "installation-1");
}

}  // namespace
}  // namespace lan
