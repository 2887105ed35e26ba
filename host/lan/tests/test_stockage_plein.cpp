// A change the disk did not take is never acknowledged: 503, undone, and taken again once the
// whole state can be written.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "lan/commandes.hpp"
#include "lan/sessions.hpp"
#include "support.hpp"

namespace lan {
namespace {

using namespace std::chrono_literals;
using test::ServiceEnMarche;

// Writes and syncs fail while `plein` is set, as on a full disk.
struct DisquePlein {
    std::shared_ptr<std::atomic<bool>> plein = std::make_shared<std::atomic<bool>>(false);

    OptionsRuntime options() const {
        OptionsRuntime o;
        o.ecrivain.ecrire = [plein = plein](int fd, std::string_view octets) {
            return !plein->load() && ecrireTout(fd, octets);
        };
        o.ecrivain.synchroniser = [plein = plein](int fd) {
            return !plein->load() && EcrivainFichiers::synchroniserDonnees(fd);
        };
        o.repriseStockage = 20ms;
        return o;
    }
};

class StockagePlein : public testing::Test {
  protected:
    DisquePlein disque;
    ServiceEnMarche service{disque.options()};
    std::string gest = service.connecter("gest", "pin-Gest", "mdp-Gest");

    test::ReponseHttp upsert(const std::string& op, const std::string& id, int prix) {
        return service.post("/api/wifi/mutate",
                            {{"type", "upsert"},
                             {"table", "catalogue_quincaillerie"},
                             {"op_uuid", op},
                             {"record", {{"id", id}, {"prix", prix}}}},
                            gest);
    }
    json tirage() {
        return json::parse(tirerMutationsWifi(service.runtime(), {}).valeur.get<std::string>());
    }
    json statut() {
        return json::parse(etatServeurWifi(service.runtime(), {}).valeur.get<std::string>());
    }
    json fiche(const std::string& id) {
        const json snapshot = service.get("/api/wifi/snapshot", gest).corpsJson();
        for (const auto& f : snapshot["tables"]["catalogue_quincaillerie"]) {
            if (f["id"] == id) return f;
        }
        return nullptr;
    }
    bool attendreStockage(bool ok) {
        for (int i = 0; i < 500; ++i) {
            if (statut()["stockage"]["ok"] == ok) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }
};

TEST_F(StockagePlein, ChangementNonEcritRefuseEtDefait) {
    ASSERT_EQ(upsert("op-1", "a1", 100).code, 200);
    const json avant = fiche("a1");
    EXPECT_EQ(statut()["stockage"],
              json({{"ok", true}, {"erreur", ""}, {"fichier_illisible", ""}}));

    disque.plein->store(true);
    const auto refuse = upsert("op-2", "a1", 999);
    EXPECT_EQ(refuse.code, 503);
    EXPECT_EQ(
        refuse.corpsJson(),
        json({{"ok", false},
              {"erreur", "Enregistrement impossible sur l'appareil maître (disque plein ?)."}}));
    // A new record and a deletion the disk did not take are refused and leave nothing behind.
    EXPECT_EQ(upsert("op-3", "nouvelle", 5).code, 503);
    EXPECT_EQ(service
                  .post("/api/wifi/mutate",
                        {{"type", "delete"},
                         {"table", "catalogue_quincaillerie"},
                         {"op_uuid", "op-4"},
                         {"id", "a1"}},
                        gest)
                  .code,
              503);
    ASSERT_TRUE(attendreStockage(false));
    EXPECT_EQ(statut()["stockage"]["erreur"],
              "Enregistrement impossible sur l'appareil maître (disque plein ?).");
    EXPECT_EQ(fiche("a1"), avant);
    EXPECT_TRUE(fiche("nouvelle").is_null());
    const json tire = tirage();
    ASSERT_EQ(tire["mutations"].size(), 1U);  // only the change the disk took
    EXPECT_EQ(tire["mutations"][0]["op_uuid"], "op-1");
    EXPECT_EQ(tire["stockage"]["ok"], false);
    {
        const std::lock_guard verrou(service.runtime().verrou);
        EXPECT_FALSE(service.runtime().etat.operationAppliquee("op-2"));
        EXPECT_TRUE(service.runtime().etat.enAttente.empty());
    }

    // Space comes back: the service writes its state again and takes changes; the phone's resend
    // of the refused change is a new change, not a replay.
    disque.plein->store(false);
    ASSERT_TRUE(attendreStockage(true));
    const auto repris = upsert("op-2", "a1", 999);
    ASSERT_EQ(repris.code, 200) << repris.corps;
    EXPECT_EQ(repris.corpsJson()["record"]["prix"], 999);

    // Everything acknowledged is on disk: a new process finds it.
    service.nouveauProcessus(test::snapshotExemple());
    const json apres = tirage();
    std::vector<std::string> ops;
    for (const auto& m : apres["mutations"]) ops.push_back(m["op_uuid"]);
    // op-1 was pulled before; that pull's acknowledgement reaches the disk with the next image, so
    // a restart before it may hand op-1 out once more (the owner's page applies it once, by its
    // op_uuid). What was acknowledged to the phone, op-2, is there either way.
    const bool sansRedite = ops == std::vector<std::string>({"op-2"});
    const bool avecRedite = ops == std::vector<std::string>({"op-1", "op-2"});
    EXPECT_TRUE(sansRedite || avecRedite) << apres["mutations"].dump();
}

// A sign-in whose session and first-access credentials did not reach the disk is undone: the
// collaborator signs in again with the credentials they had.
TEST_F(StockagePlein, ConnexionNonEcriteDefaite) {
    disque.plein->store(true);
    const auto r = service.post("/api/wifi/login", test::premierAccesNouveau());
    EXPECT_EQ(r.code, 503);
    ASSERT_TRUE(attendreStockage(false));
    EXPECT_EQ(statut()["sessions"].size(), 1U);  // gest's own
    {
        const std::lock_guard verrou(service.runtime().verrou);
        auto& etat = service.runtime().etat;
        const json* compte = trouverCompteParIdentifiant(etat, "nouveau");
        ASSERT_NE(compte, nullptr);
        EXPECT_EQ((*compte)["pin_hash_hex"], "pin-Nouveau");
        EXPECT_EQ((*compte)["premier_acces"], true);
        EXPECT_TRUE(etat.identifiants_maj.empty());
        EXPECT_TRUE(etat.statuts_invitations.empty());
    }
    EXPECT_TRUE(tirage()["comptes_maj"].is_null());
    disque.plein->store(false);
    ASSERT_TRUE(attendreStockage(true));
    EXPECT_EQ(service.post("/api/wifi/login", test::premierAccesNouveau()).code, 200);
}

// A service whose syncs can be held: a change is sent and stays in its round, syncing, until
// `echouer` makes that sync fail.
struct ChangementRetenu {
    explicit ChangementRetenu(const DisquePlein& d) : disque(d) {
        OptionsRuntime options = disque.options();
        options.avantSynchro = [this] {
            ++tours;
            while (retenir.load()) std::this_thread::sleep_for(1ms);
        };
        service = std::make_unique<ServiceEnMarche>(options);
        jeton = service->connecter("gest", "pin-Gest", "mdp-Gest");
    }
    ~ChangementRetenu() { retenir = false; }

    void envoyer(const json& fiche) {
        retenir = true;
        const int avant = tours.load();
        envoi = std::async(std::launch::async, [this, fiche] {
            return service->post("/api/wifi/mutate",
                                 {{"type", "upsert"},
                                  {"table", "catalogue_quincaillerie"},
                                  {"op_uuid", "op-lent"},
                                  {"record", fiche}},
                                 jeton);
        });
        while (tours.load() == avant) std::this_thread::sleep_for(1ms);  // the round is syncing
    }
    // The held sync fails; returns the change's answer once the disk takes writes again.
    int echouer() {
        disque.plein->store(true);
        retenir = false;
        const int code = envoi.get().code;
        disque.plein->store(false);
        for (int i = 0; i < 500 && service->runtime().journal().enErreur(); ++i) {
            std::this_thread::sleep_for(10ms);
        }
        return code;
    }
    json tirage() {
        return json::parse(tirerMutationsWifi(service->runtime(), {}).valeur.get<std::string>());
    }
    json fiche(const std::string& id) {
        const json snapshot = service->get("/api/wifi/snapshot", jeton).corpsJson();
        for (const auto& f : snapshot["tables"]["catalogue_quincaillerie"]) {
            if (f["id"] == id) return f;
        }
        return nullptr;
    }

    const DisquePlein& disque;
    std::atomic<bool> retenir{false};
    std::atomic<int> tours{0};
    std::unique_ptr<ServiceEnMarche> service;
    std::string jeton;
    std::future<test::ReponseHttp> envoi;
};

// A change already made when a write fails behind it (the same round) is undone with it, and a
// pull meanwhile does not hand it out.
TEST_F(StockagePlein, EchecPendantLaSynchroDefaitToutLeTour) {
    ChangementRetenu lent(disque);
    lent.envoyer({{"id", "a1"}, {"prix", 1}});
    EXPECT_EQ(lent.tirage()["mutations"], json::array());
    EXPECT_EQ(lent.echouer(), 503);
    EXPECT_EQ(lent.tirage()["mutations"], json::array());
    EXPECT_FALSE(lent.fiche("a1").contains("prix"));
}

// A snapshot published while a change waits for the disk replaces what that change replaced:
// undone, the record is the owner's new version, not the one before the change.
TEST_F(StockagePlein, DefaireApresUnePublicationRendLaVersionPubliee) {
    ChangementRetenu lent(disque);
    lent.envoyer({{"id", "a1"}, {"designation", "du collaborateur"}});
    auto publie = test::snapshotExemple();
    publie["tables"]["catalogue_quincaillerie"][0]["designation"] = "du propriétaire";
    ASSERT_TRUE(majSnapshotWifi(lent.service->runtime(), {{"snapshotJson", publie.dump()}}).ok);
    EXPECT_EQ(lent.echouer(), 503);
    EXPECT_EQ(lent.fiche("a1")["designation"], "du propriétaire");
}

}  // namespace
}  // namespace lan
