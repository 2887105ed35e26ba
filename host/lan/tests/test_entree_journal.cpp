// The log's lines: each kind read from the form earlier builds wrote, and written back the same.
#include <gtest/gtest.h>

#include "lan/entree_journal.hpp"
#include "lan/etat_service.hpp"
#include "support.hpp"

namespace lan {
namespace {

using test::kDebut;

// Shared by the table of lines below and by the replayed log, which copies it under the op_uuid
// "o2" for a second operation.
const json kMutation{{"op_uuid", "o1"},
                     {"type", "upsert"},
                     {"table", "ventes_quincaillerie"},
                     {"record", {{"id", "v1"}, {"version_enregistrement", 1}}},
                     {"utilisateur", "oper"}};
// Expires 86,400,000 ms, or 24 hours, after kDebut, so it is still valid when the replay test
// restores at kDebut + 61 s.
const json kSession{{"token", "t1"},         {"compte_id", "c-oper"},
                    {"identifiant", "oper"}, {"role", "operateur"},
                    {"revoquee", false},     {"expire_le_ms", kDebut + 86'400'000},
                    {"cree_le_ms", kDebut},  {"derniere_activite_ms", kDebut}};

// Every kind of line, as the builds so far wrote it (without "n" and "revision", added by the log).
const std::vector<std::pair<const char*, json>> kLignes{
    {"mutation",
     {{"mutation", kMutation},
      {"activite", {{"token", "t1"}, {"derniere_activite_ms", kDebut + 5}}}}},
    {"mutation sans session", {{"mutation", kMutation}}},
    {"ancienne mutation avec la session", {{"mutation", kMutation}, {"session", kSession}}},
    {"connexion", {{"session", kSession}}},
    {"premier acces avec invitation",
     {{"compte", {{"id", "c-oper"}, {"sel_hex", "s2"}, {"premier_acces", false}}},
      {"invitation", {{"code", "123456"}, {"statut", "consommee"}}},
      {"session", kSession}}},
    {"invitation", {{"invitation", {{"code", "123456"}, {"statut", "reservee"}}}}},
    {"revocation", {{"revoquer", "t1"}}},
    {"tirage", {{"retirees", {"o1"}}, {"comptes_tires", true}, {"invitations_tirees", false}}},
    {"acquittement", {{"retirees", {"o1", "o2"}}}},
    {"acquittement des comptes",
     {{"identifiants_acquittes", {{"c-oper", {{"sel_hex", "s2"}}}}},
      {"statuts_acquittes", {{"123456", "consommee"}}}}},
};

// Adds n = 7 and revision = 12 to each line as the log would, then checks that lireEntree sets
// both apart: enJson must return the line without them.
TEST(EntreeJournal, ChaqueSorteRelueEtReecriteALIdentique) {
    for (const auto& [nom, ligne] : kLignes) {
        json numerotee = ligne;
        numerotee["n"] = 7;
        numerotee["revision"] = 12;
        const EntreeJournal entree = lireEntree(numerotee);
        // Has to be an ASSERT, since the next line dereferences the optional. An unread kind
        // therefore ends the loop, and `nom` tells which one it was.
        ASSERT_TRUE(entree.changement) << nom;
        EXPECT_EQ(enJson(*entree.changement), ligne) << nom;
        EXPECT_EQ(entree.n, 7) << nom;
        EXPECT_EQ(entree.revision, 12) << nom;
    }
}

// A line of unknown kind yields no change but still gives its n and revision, so its place in the
// log is not lost. A line that is not an object has no number at all.
TEST(EntreeJournal, LigneInconnueGardeSonNumeroEtSaRevision) {
    const EntreeJournal entree = lireEntree({{"plus_tard", true}, {"n", 3}, {"revision", 9}});
    EXPECT_FALSE(entree.changement);
    EXPECT_EQ(entree.n, 3);
    EXPECT_EQ(entree.revision, 9);
    EXPECT_FALSE(lireEntree(json::array()).n);
}

// A log written by an earlier build (its mutations carried whole sessions) gives the same state.
TEST(EntreeJournal, JournalAncienRejoue) {
    EtatService etat;
    etat.comptes = test::snapshotExemple()["comptes"];
    json revoquee = kSession;
    revoquee["token"] = "t2";
    json mutationSuivante = kMutation;
    mutationSuivante["op_uuid"] = "o2";
    std::vector<json> journal{
        {{"session", kSession}, {"n", 1}, {"revision", 2}},
        {{"session", revoquee}, {"n", 2}, {"revision", 2}},
        {{"mutation", kMutation}, {"session", kSession}, {"n", 3}, {"revision", 3}},
        {{"invitation", {{"code", "123456"}, {"statut", "reservee"}}}, {"n", 4}, {"revision", 3}},
        {{"revoquer", "t2"}, {"n", 5}, {"revision", 3}},
        {{"mutation", mutationSuivante},
         {"activite", {{"token", "t1"}, {"derniere_activite_ms", kDebut + 60'000}}},
         {"n", 6},
         {"revision", 4}},
        {{"retirees", {"o1"}}, {"n", 7}, {"revision", 4}},
    };
    // The null json means there is no image, so everything but the accounts comes from the seven
    // lines. The clock is one second past the last activity.
    EXPECT_EQ(restaurerFichier(etat, json(), journal, kDebut + 61'000), 7U);
    EXPECT_EQ(etat.revision, 4);
    ASSERT_EQ(etat.sessions.size(), 1U);  // the revoked one is left out
    EXPECT_EQ(etat.sessions[0]["derniere_activite_ms"], kDebut + 60'000);
    EXPECT_TRUE(etat.operationAppliquee("o1"));
    ASSERT_EQ(etat.mutations().size(), 1U);
    EXPECT_EQ(etat.mutations()[0]["op_uuid"], "o2");
    EXPECT_EQ(etat.statuts_invitations["123456"], "reservee");
}

}  // namespace
}  // namespace lan
