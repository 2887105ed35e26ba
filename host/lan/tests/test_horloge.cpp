// Durations of the service hold whatever the system clock does: measured by the monotonic clock
// while it runs, and a system clock behind a stored time counts as expired.
#include <gtest/gtest.h>

#include "lan/commandes.hpp"
#include "support.hpp"

namespace lan {
namespace {

using test::kDebut;

constexpr std::int64_t kHeure = 3'600'000;

class Horloge : public testing::Test {
  protected:
    test::HorlogeReglable monotone;
    test::ServiceEnMarche service{options()};

    OptionsRuntime options() {
        OptionsRuntime o;
        o.monotone = monotone.fonction();
        return o;
    }
    // The system clock set back (or ahead) by `delta`; the monotonic clock does not move.
    void reglerSysteme(std::int64_t delta) { service.horloge().avancer(delta); }
    int codeSnapshot(const std::string& jeton) {
        return service.get("/api/wifi/snapshot", jeton).code;
    }
};

TEST_F(Horloge, InactiviteMesureeMalgreUneHorlogeReculee) {
    const std::string jeton = service.connecter("gest", "pin-Gest", "mdp-Gest");
    reglerSysteme(-kHeure);
    monotone.avancer(299'000);
    EXPECT_EQ(codeSnapshot(jeton), 200);
    monotone.avancer(300'001);
    const auto r = service.get("/api/wifi/snapshot", jeton);
    EXPECT_EQ(r.code, 401);
    EXPECT_EQ(r.corpsJson()["erreur"], "Session expirée après 5 minutes d'inactivité.");
}

TEST_F(Horloge, SessionNeMeurtPasDUneHorlogeAvancee) {
    const std::string jeton = service.connecter("gest", "pin-Gest", "mdp-Gest");
    reglerSysteme(2 * 86'400'000);
    monotone.avancer(60'000);
    EXPECT_EQ(codeSnapshot(jeton), 200);
}

TEST_F(Horloge, InvitationDeQuinzeMinutesMalgreUneHorlogeReculee) {
    reglerSysteme(-24 * kHeure);
    monotone.avancer(15 * 60'000 + 1'000);
    const auto r = service.post("/api/wifi/rejoindre", {{"code", "123456"}});
    EXPECT_EQ(r.code, 400);
    EXPECT_EQ(r.corpsJson()["erreur"],
              "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.");
}

// The service starts with the clock already set back: what was made "later" has expired.
TEST_F(Horloge, TempsEnregistresPlusTardQueMaintenantExpiresAuDemarrage) {
    const std::string jeton = service.connecter("gest", "pin-Gest", "mdp-Gest");
    // The invitation of the snapshot expires 15 minutes after kDebut; at the next start the
    // clock reads a day earlier than when the session and the invitation were made.
    reglerSysteme(-24 * kHeure);
    service.nouveauProcessus(test::snapshotExemple());
    const auto statut =
        json::parse(etatServeurWifi(service.runtime(), {}).valeur.get<std::string>());
    EXPECT_EQ(statut["sessions"], json::array());
    EXPECT_EQ(codeSnapshot(jeton), 401);
    EXPECT_EQ(service.post("/api/wifi/rejoindre", {{"code", "123456"}}).code, 400);
}

}  // namespace
}  // namespace lan
