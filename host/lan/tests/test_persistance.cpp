// What the service acknowledges survives a kill of its process at any moment, and what it keeps
// across a restart never undoes the owner's later decisions.
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>
#include <set>
#include <thread>

#include "lan/fichier_etat.hpp"
#include "lan/journal.hpp"
#include "support.hpp"

namespace lan {
namespace {

using namespace std::chrono_literals;

json mutationVente(const std::string& op) {
    return {{"type", "upsert"},
            {"table", "ventes_quincaillerie"},
            {"op_uuid", op},
            {"record", {{"id", "v-" + op}, {"montant", 1500}}}};
}

std::string connecter(std::uint16_t port, const json& corps) {
    const auto r = test::requete(port, "POST", "/api/wifi/login", corps.dump());
    if (r.code != 200) throw std::runtime_error("connexion refusée : " + r.corps);
    return r.corpsJson()["token"].get<std::string>();
}

// The owner's page, after the host restarted: its own runtime over the same data folder.
std::unique_ptr<WifiRuntime> relire(const std::filesystem::path& dossier, const json& snapshot) {
    OptionsRuntime options;
    options.dossierDonnees = dossier;
    options.dossierPages.clear();
    auto runtime = std::make_unique<WifiRuntime>(std::move(options));
    const std::lock_guard verrou(runtime->verrou);
    appliquerSnapshot(runtime->etat, snapshot);
    runtime->chargerFichierEtat();
    return runtime;
}

TEST(Persistance, UneRevocationSurvitAUnArretBrutalEtAuPremierAcces) {
    test::DossierTemporaire donnees;
    json avant = test::snapshotExemple();
    avant["comptes"][2]["role"] = "gestionnaire";  // oper
    std::string jetonOper;
    {
        test::ProcessusService service(donnees.chemin(), avant);
        jetonOper = connecter(service.port(), {{"identifiant", "oper"},
                                               {"pin_hash_hex", "pin-oper"},
                                               {"mot_de_passe_hash_hex", "mdp-oper"}});
        // First access of a new collaborator; the host then dies before the owner's pull.
        connecter(service.port(), test::premierAccesNouveau());
        service.tuer();
    }
    // Meanwhile the owner revokes gest and demotes oper, then starts the service again.
    json apres = avant;
    apres["comptes"][1]["actif"] = false;
    apres["comptes"][2]["role"] = "lecteur";
    test::ProcessusService service(donnees.chemin(), apres);
    const auto port = service.port();
    EXPECT_EQ(test::requete(port, "POST", "/api/wifi/login",
                            json{{"identifiant", "gest"},
                                 {"pin_hash_hex", "pin-Gest"},
                                 {"mot_de_passe_hash_hex", "mdp-Gest"}}
                                .dump())
                  .code,
              403);
    const auto suppression = test::requete(port, "POST", "/api/wifi/mutate",
                                           json{{"type", "delete"},
                                                {"table", "catalogue_quincaillerie"},
                                                {"id", "a1"},
                                                {"op_uuid", "x"}}
                                               .dump(),
                                           jetonOper);
    EXPECT_EQ(suppression.code, 403) << suppression.corps;
    EXPECT_EQ(suppression.corpsJson()["erreur"],
              "Rôle Lecteur : accès strictement en lecture seule.");
    // The new collaborator's own credentials were kept.
    const std::string jetonNouveau = connecter(
        port,
        {{"identifiant", "nouveau"}, {"pin_hash_hex", "pin2"}, {"mot_de_passe_hash_hex", "mdp2"}});
    EXPECT_EQ(test::requete(port, "GET", "/api/wifi/snapshot", "", jetonNouveau).code, 200);
    service.tuer();

    // What the owner's page would pull: its own decisions with the new credentials on top.
    auto proprietaire = relire(donnees.chemin(), apres);
    const json tirage = tirer(proprietaire->etat, proprietaire->maintenant()).enJson();
    EXPECT_EQ(tirage["comptes_maj"][1]["actif"], false);
    EXPECT_EQ(tirage["comptes_maj"][2]["role"], "lecteur");
    EXPECT_EQ(tirage["comptes_maj"][5]["pin_hash_hex"], "pin2");
    EXPECT_EQ(tirage["comptes_maj"][5]["premier_acces"], false);
    EXPECT_EQ(tirage["invitations_maj"][0]["statut"], "consommee");
}

// Several clients send changes at once; the process is killed right after the first 200 of each
// round. Every change that was answered 200 must be found after the restart.
TEST(Persistance, ChaqueChangementAcquitteSurvitAUnArretBrutal) {
    test::DossierTemporaire donnees;
    const json snapshot = test::snapshotExemple();
    std::set<std::string> acquittes;
    std::string jeton;
    for (int tour = 0; tour < 4; ++tour) {
        // Small logs: images are being written while the process is killed.
        test::ProcessusService service(donnees.chemin(), snapshot, 16 * 1024);
        if (jeton.empty()) {
            jeton = connecter(service.port(), {{"identifiant", "gest"},
                                               {"pin_hash_hex", "pin-Gest"},
                                               {"mot_de_passe_hash_hex", "mdp-Gest"}});
        }
        std::mutex verrou;
        std::condition_variable premier;
        std::atomic<bool> tue{false};
        std::vector<std::thread> clients;
        for (int c = 0; c < 6; ++c) {
            clients.emplace_back([&, c] {
                for (int i = 0; !tue; ++i) {
                    const std::string op = "t" + std::to_string(tour) + "-c" + std::to_string(c) +
                                           "-" + std::to_string(i);
                    const auto r = test::requete(service.port(), "POST", "/api/wifi/mutate",
                                                 mutationVente(op).dump(), jeton);
                    if (r.code == 200) {
                        const std::lock_guard garde(verrou);
                        acquittes.insert(op);
                        premier.notify_all();
                    } else if (!r.recue) {
                        return;  // the process is gone
                    }
                }
            });
        }
        {
            std::unique_lock garde(verrou);
            premier.wait(garde, [&] {
                return std::count_if(acquittes.begin(), acquittes.end(), [&](const auto& op) {
                           return op.starts_with("t" + std::to_string(tour) + "-");
                       }) > tour * 3;  // later rounds let a few more through before the kill
            });
        }
        service.tuer();
        tue = true;
        for (auto& client : clients) client.join();
    }
    auto relu = relire(donnees.chemin(), snapshot);
    std::set<std::string> presents;
    for (const auto& mutation : relu->etat.mutations()) presents.insert(mutation["op_uuid"]);
    for (const auto& op : acquittes) EXPECT_TRUE(presents.contains(op)) << op;
    EXPECT_GE(acquittes.size(), 4U);
}

// An image is written beside the flow of changes: those arriving meanwhile are acknowledged
// without waiting for it, and a stop at any step of it (before the image, between its rename
// and the removal of the log it covers, after) loses none of them.
TEST(Persistance, UnArretPendantUneImageNePerdRien) {
    test::DossierTemporaire donnees;
    std::mutex verrou;
    std::condition_variable cv;
    std::optional<PhaseImage> retenue;
    bool relacher = false;
    OptionsRuntime options;
    options.dossierDonnees = donnees.chemin();
    options.dossierPages.clear();
    options.pendantImage = [&](PhaseImage phase) {
        std::unique_lock garde(verrou);
        retenue = phase;
        cv.notify_all();
        cv.wait(garde, [&] { return relacher; });
        relacher = false;
        retenue.reset();
    };
    WifiRuntime runtime(std::move(options));
    appliquerSnapshot(runtime.etat, test::snapshotExemple());
    const auto attendrePhase = [&](PhaseImage phase) {
        std::unique_lock garde(verrou);
        return cv.wait_for(garde, 10s, [&] { return retenue == phase; });
    };
    const auto relacherImage = [&] {
        const std::lock_guard garde(verrou);
        relacher = true;
        cv.notify_all();
    };
    // Accepts a change and returns once it is on disk, or fails after 10 s.
    const auto changer = [&](const std::string& op) {
        std::uint64_t sequence = 0;
        {
            const std::lock_guard garde(runtime.verrou);
            runtime.etat.noterOperation(op);
            runtime.etat.mettreEnFile(mutationVente(op));
            sequence = runtime.consigner(EntreeMutation{mutationVente(op), {}, {}, {}});
        }
        auto durable = std::async(std::launch::async, [&] { runtime.attendreDurable(sequence); });
        return durable.wait_for(10s) == std::future_status::ready;
    };
    const auto chemin = *runtime.cheminFichierEtat();
    std::vector<std::unique_ptr<test::DossierTemporaire>> copies;
    // What a kill at this moment would leave on disk.
    const auto copier = [&] {
        copies.push_back(std::make_unique<test::DossierTemporaire>());
        std::filesystem::copy(donnees.chemin(), copies.back()->chemin(),
                              std::filesystem::copy_options::recursive);
    };

    ASSERT_TRUE(changer("o0"));  // the first change after opening asks for an image
    ASSERT_TRUE(attendrePhase(PhaseImage::Ecriture));
    EXPECT_TRUE(changer("o1"));
    EXPECT_TRUE(changer("o2"));
    copier();  // before the image
    relacherImage();
    ASSERT_TRUE(attendrePhase(PhaseImage::Retrait));
    EXPECT_TRUE(changer("o3"));
    copier();  // the image renamed in place, the log it covers still there
    EXPECT_EQ(journaux(chemin).size(), 2U);
    EXPECT_EQ(lireFichierEtat(chemin)->value("mutations", json::array()).size(), 1U);
    relacherImage();
    runtime.journal().attendreImage(1);
    EXPECT_EQ(journaux(chemin).size(), 1U);
    EXPECT_TRUE(changer("o4"));
    copier();  // after

    for (std::size_t i = 0; i < copies.size(); ++i) {
        auto relu = relire(copies[i]->chemin(), test::snapshotExemple());
        std::vector<std::string> ops;
        for (const auto& mutation : relu->etat.file()) ops.push_back((*mutation)["op_uuid"]);
        std::vector<std::string> attendues;
        for (std::size_t n = 0; n < 3 + i; ++n) attendues.push_back("o" + std::to_string(n));
        EXPECT_EQ(ops, attendues) << "copie " << i;
    }
}

// The answer to a change leaves only after the sync of the log that records it.
TEST(Persistance, LAcquittementAttendLaSynchro) {
    test::DossierTemporaire donnees;
    std::mutex verrou;
    std::condition_variable cv;
    bool retenir = false;
    bool retenue = false;
    OptionsRuntime options;
    options.dossierDonnees = donnees.chemin();
    options.dossierPages.clear();
    options.avantSynchro = [&] {
        std::unique_lock garde(verrou);
        retenue = retenir;
        cv.notify_all();
        cv.wait(garde, [&] { return !retenir; });
        retenue = false;
    };
    WifiRuntime runtime(std::move(options));
    const auto port = test::portLibre();
    ASSERT_TRUE(demarrerServeurWifi(
                    runtime, {{"port", port}, {"snapshotJson", test::snapshotExemple().dump()}})
                    .ok);
    const std::string jeton = connecter(port, {{"identifiant", "gest"},
                                               {"pin_hash_hex", "pin-Gest"},
                                               {"mot_de_passe_hash_hex", "mdp-Gest"}});
    {
        const std::lock_guard garde(verrou);
        retenir = true;
    }
    std::atomic<bool> repondu{false};
    std::thread client([&] {
        const auto r =
            test::requete(port, "POST", "/api/wifi/mutate", mutationVente("retenue").dump(), jeton);
        EXPECT_EQ(r.code, 200);
        repondu = true;
    });
    {
        std::unique_lock garde(verrou);
        ASSERT_TRUE(cv.wait_for(garde, 5s, [&] { return retenue; }));
    }
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(repondu.load());  // written, not yet synced: no answer
    bool ecrit = false;
    for (const auto& entree : lireJournaux(*runtime.cheminFichierEtat())) {
        ecrit = ecrit || entree.value("mutation", json::object()).value("op_uuid", "") == "retenue";
    }
    EXPECT_TRUE(ecrit);
    {
        const std::lock_guard garde(verrou);
        retenir = false;
    }
    cv.notify_all();
    client.join();
    EXPECT_TRUE(repondu.load());
    arreterServeurWifi(runtime, {});
}

}  // namespace
}  // namespace lan
