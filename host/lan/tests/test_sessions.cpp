/*
 * Checks the life of a session from its token to its removal, then the role rules and the account
 * view with its hashes blanked. The fixture applies a sample snapshot and opens one session at
 * kDebut; the session calls take the time as a number, so no test has to wait. verifierSession
 * changes the state as well as answering: acceptance records the activity and some refusals revoke
 * the session, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <set>

#include "lan/sessions.hpp"
#include "support.hpp"

namespace lan {
namespace {

using test::kDebut;

TEST(Jeton, SoixanteQuatreHexaMinusculesImprevisibles) {
    std::set<std::string> vus;
    // A token drawn twice would leave the set with fewer than 200 entries.
    for (int i = 0; i < 200; ++i) {
        const auto jeton = nouveauJeton();
        ASSERT_TRUE(jeton);
        EXPECT_TRUE(estJetonBienForme(*jeton)) << *jeton;
        vus.insert(*jeton);
    }
    EXPECT_EQ(vus.size(), 200U);
    // The right length in upper case, then lower case one character short: each text breaks a
    // single rule.
    EXPECT_FALSE(estJetonBienForme(std::string(64, 'A')));
    EXPECT_FALSE(estJetonBienForme(std::string(63, 'a')));
}

class VerificationSession : public testing::Test {
  protected:
    void SetUp() override {
        appliquerSnapshot(etat, test::snapshotExemple());
        creerSession(etat, *trouverCompteParId(etat, "c-oper"), "jeton", "Tel", kDebut);
    }
    // Gives the last session, which is the fixture's own only while the test has opened no other.
    json& seule() { return etat.sessions.back(); }
    EtatService etat;
};

TEST_F(VerificationSession, AccepteeEtActiviteNotee) {
    const auto v = verifierSession(etat, "jeton", kDebut + 1000);
    ASSERT_EQ(v.refus, "");
    EXPECT_EQ(texte(*v.compte, "id"), "c-oper");
    EXPECT_EQ(seule()["derniere_activite_ms"], kDebut + 1000);
    // The expiry stays counted from the opening: activity 1000 ms later does not push it back.
    EXPECT_EQ(seule()["expire_le_ms"], kDebut + kDureeSessionMs);
    EXPECT_EQ(seule()["role"], "operateur");
    EXPECT_EQ(seule()["device_label"], "Tel");
}

// A sign-in drops the sessions that could not be used for a day; the others stay, with their
// own refusal text.
TEST_F(VerificationSession, LesSessionsMortesDepuisUnJourSontOubliees) {
    const json& oper = *trouverCompteParId(etat, "c-oper");
    // The flag is set on the stored session in the same statement, because a later sign-in may
    // move or drop entries.
    creerSession(etat, oper, "revoquee-tot", "Tel", kDebut)["revoquee"] = true;
    creerSession(etat, oper, "revoquee-tard", "Tel", kDebut + kDureeSessionMs + 10)["revoquee"] =
        true;
    // Sessions opened at kDebut expired kDureeSessionMs + 1 ms before this instant, so they go.
    // "revoquee-tard" would have run until 9 ms after it, so it stays although revoked.
    const std::int64_t apres = kDebut + 2 * kDureeSessionMs + 1;
    creerSession(etat, oper, "valide", "Tel", apres);
    std::vector<std::string> jetons;
    for (const auto& s : etat.sessions) jetons.push_back(s["token"]);
    EXPECT_EQ(jetons, (std::vector<std::string>{"revoquee-tard", "valide"}));
    EXPECT_EQ(verifierSession(etat, "revoquee-tard", apres).refus,
              "Session révoquée par le Propriétaire.");
}

TEST_F(VerificationSession, RefusDansLOrdre) {
    EXPECT_EQ(verifierSession(etat, "", kDebut).refus, "Jeton de session manquant.");
    EXPECT_EQ(verifierSession(etat, "autre", kDebut).refus, "Session inconnue ou expirée.");
    // Both limits passed: the 24-hour one is reported first.
    EXPECT_EQ(verifierSession(etat, "jeton", kDebut + kDureeSessionMs + 1).refus,
              "Session expirée (durée maximale de 24 heures atteinte).");
    // No limit is passed at kDebut, so this text shows that the expiry refusal just above also
    // revoked the session.
    EXPECT_EQ(verifierSession(etat, "jeton", kDebut).refus,
              "Session révoquée par le Propriétaire.");
}

TEST_F(VerificationSession, InactiviteDeCinqMinutes) {
    // Exactly 300,000 ms of idleness is accepted and moves the activity to that instant. The next
    // call then comes 300,001 ms later and is refused, which revokes the session for the third.
    EXPECT_EQ(verifierSession(etat, "jeton", kDebut + 300'000).refus, "");
    EXPECT_EQ(verifierSession(etat, "jeton", kDebut + 600'001).refus,
              "Session expirée après 5 minutes d'inactivité.");
    EXPECT_EQ(verifierSession(etat, "jeton", kDebut + 600'002).refus,
              "Session révoquée par le Propriétaire.");
}

TEST_F(VerificationSession, ALExpirationExacteEncoreAcceptee) {
    // Activity one second before the end keeps the inactivity rule from refusing first.
    seule()["derniere_activite_ms"] = kDebut + kDureeSessionMs - 1000;
    EXPECT_EQ(verifierSession(etat, "jeton", kDebut + kDureeSessionMs).refus, "");
    // The list of active sessions already leaves this one out at the millisecond where
    // verifierSession still accepts it.
    EXPECT_EQ(sessionsActives(etat, kDebut + kDureeSessionMs).size(), 0U);
}

TEST_F(VerificationSession, CompteIntrouvableLaisseLaSession) {
    etat.comptes = json::array();
    // A missing account refuses the call but leaves the session unrevoked, unlike an inactive
    // account.
    EXPECT_EQ(verifierSession(etat, "jeton", kDebut).refus, "Compte collaborateur introuvable.");
    EXPECT_FALSE(estVrai(seule(), "revoquee"));
}

TEST_F(VerificationSession, CompteInactifRevoqueLaSession) {
    (*trouverCompteParId(etat, "c-oper"))["actif"] = false;
    EXPECT_EQ(verifierSession(etat, "jeton", kDebut).refus,
              "Ce compte a été révoqué par le Propriétaire.");
    EXPECT_TRUE(estVrai(seule(), "revoquee"));
}

TEST(RegleRole, ModificationsSelonLeRole) {
    const std::tuple<std::string, std::string, bool> cas[] = {
        {"lecteur", "upsert", false},     {"", "upsert", false},
        {"operateur", "upsert", true},    {"operateur", "delete", false},
        {"gestionnaire", "delete", true}, {"proprietaire", "delete", true},
    };
    // No value from refusRole means allowed. An empty role is refused an "upsert" just as
    // "lecteur" is.
    for (const auto& [role, type, permis] : cas) {
        EXPECT_EQ(!refusRole(role, type).has_value(), permis) << role << " " << type;
    }
    EXPECT_EQ(*refusRole("lecteur", "delete"),
              "Rôle Lecteur : accès strictement en lecture seule.");
    EXPECT_EQ(*refusRole("operateur", "delete"),
              "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire.");
}

TEST(ComptePublic, SansEmpreintes) {
    const json compte = comptePublic(test::snapshotExemple()["comptes"][1]);
    // The hash keys stay present with empty strings, so code that reads them still finds them.
    EXPECT_EQ(compte["sel_hex"], "");
    EXPECT_EQ(compte["pin_hash_hex"], "");
    EXPECT_EQ(compte["mot_de_passe_hash_hex"], "");
    EXPECT_EQ(compte["identifiant"], "Gest");
}

}  // namespace
}  // namespace lan
