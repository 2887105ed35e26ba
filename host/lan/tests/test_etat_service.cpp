/*
 * Checks how an EtatService combines what the owner publishes with what the service accepted in
 * the meantime. A snapshot replaces the published lists, then queued mutations, changed
 * credentials and invitation statuses are laid back over it until a pull hands them out. Two ways
 * of pulling are covered: tirer empties what it returns, while tirerSansRetirer leaves everything
 * in place until acquitter names what was committed. The remaining cases cover replay detection,
 * session limits, revocation and the status report. Times are passed in as numbers based on
 * kDebut, so the limits can be tested to the millisecond.
 */
#include <gtest/gtest.h>

#include "lan/etat_service.hpp"
#include "lan/sessions.hpp"
#include "support.hpp"

namespace lan {
namespace {

using test::kDebut;

// Builds a session that is usable at kDebut: not revoked, last active at that instant unless told
// otherwise, and expiring a full kDureeSessionMs later. A test then spoils just the field it is
// about.
json session(const std::string& jeton, const std::string& compteId,
             std::int64_t activite = kDebut) {
    return {{"token", jeton},
            {"compte_id", compteId},
            {"role", "operateur"},
            {"derniere_activite_ms", activite},
            {"expire_le_ms", kDebut + kDureeSessionMs},
            {"revoquee", false}};
}

// A fresh state starts at revision 1 and each applied snapshot adds one, so tests starting from
// here begin at revision 2.
EtatService etatExemple() {
    EtatService etat;
    appliquerSnapshot(etat, test::snapshotExemple());
    return etat;
}

TEST(AppliquerSnapshot, RemplaceLesClesDuBonTypeEtIgnoreLesAutres) {
    EtatService etat = etatExemple();
    EXPECT_EQ(etat.app_nom, "ZELVAR Ferrolia");
    EXPECT_EQ(etat.revision, 2);
    // Keys of the wrong type are skipped one by one and do not reject the whole snapshot: the
    // name, the structure and the six accounts survive, and the revision still goes from 2 to 3.
    appliquerSnapshot(etat, {{"app_nom", 3},
                             {"structure", "non"},
                             {"comptes", "pas une liste"},
                             {"tables", {{"articles", "pas une liste"}, {"ventes", json::array()}}},
                             {"tombstones", {}}});
    EXPECT_EQ(etat.app_nom, "ZELVAR Ferrolia");
    EXPECT_EQ(etat.structure["nomOrganisme"], "Quincaillerie du Port");
    EXPECT_EQ(etat.comptes.size(), 6U);
    EXPECT_EQ(etat.tables["articles"], json::array());  // served as empty, never a crash
    EXPECT_EQ(etat.revision, 3);
    appliquerSnapshot(etat, json::array());  // not an object: only the revision moves
    EXPECT_EQ(etat.revision, 4);
}

TEST(AppliquerSnapshot, LesMutationsEnAttenteRestentVisibles) {
    EtatService etat = etatExemple();
    // remplacerFile sets the queue directly, without laying the changes over the tables. They only
    // show once the next snapshot is applied.
    etat.remplacerFile({
        {{"op_uuid", "o1"},
         {"type", "upsert"},
         {"table", "ventes"},
         {"record", {{"id", "v1"}, {"n", 1}}}},
        {{"op_uuid", "o2"},
         {"type", "upsert"},
         {"table", "articles"},
         {"record", {{"id", "a1"}, {"designation", "Pince"}}}},
        {{"op_uuid", "o3"},
         {"type", "delete"},
         {"table", "stock"},
         {"id", "s1"},
         {"utilisateur", "gest"},
         {"deleted_at", "2026-03-01T10:00:00.000Z"}},
    });
    json snapshot = test::snapshotExemple();
    snapshot["tables"]["stock"] = {{{"id", "s1"}}, {{"id", "s2"}}};
    // The owner's older tombstone of a1, brought back by the queued upsert.
    snapshot["tombstones"] = {{{"table", "articles"}, {"id", "a1"}},
                              {{"table", "ventes"}, {"id", "v9"}}};
    appliquerSnapshot(etat, snapshot);
    EXPECT_EQ(etat.tables["ventes"], json::array({{{"id", "v1"}, {"n", 1}}}));
    EXPECT_EQ(etat.tables["articles"][0]["designation"], "Pince");
    // The snapshot still lists s1, because the owner has not pulled the delete yet; laying the
    // queue over it takes s1 out again and leaves s2.
    EXPECT_EQ(etat.tables["stock"], json::array({{{"id", "s2"}}}));
    // The queued delete keeps its tombstone over the owner's list.
    EXPECT_EQ(etat.tombstones, json({{{"table", "ventes"}, {"id", "v9"}},
                                     {{"table", "stock"},
                                      {"id", "s1"},
                                      {"deleted_at", "2026-03-01T10:00:00.000Z"},
                                      {"deleted_by", "gest"}}}));
    // The text form of the snapshot must include the queued changes too, not only the tables held
    // in memory.
    EXPECT_NE(etat.finSnapshot()->texte()->find("Pince"), std::string::npos);
}

TEST(AppliquerSnapshot, IdentifiantsChangesParLeServicePosesSurChaqueSnapshotJusquAuTirage) {
    EtatService etat = etatExemple();
    noterIdentifiants(etat, etat.comptes[1],
                      {{"pin_hash_hex", "nouveau-pin"}, {"premier_acces", false}});
    // The owner demotes the account meanwhile: the snapshot governs the role, the service's
    // credentials stay on top.
    json snapshot = test::snapshotExemple();
    snapshot["comptes"][1]["role"] = "lecteur";
    appliquerSnapshot(etat, snapshot);
    EXPECT_EQ(etat.comptes[1]["pin_hash_hex"], "nouveau-pin");
    EXPECT_EQ(etat.comptes[1]["role"], "lecteur");
    // comptes_maj carries the account list with the owner's latest role and the service's
    // credentials merged, so index 1 is the same account as in etat.comptes.
    const json tirage = tirer(etat, kDebut).enJson();
    EXPECT_EQ(tirage["comptes_maj"][1]["pin_hash_hex"], "nouveau-pin");
    EXPECT_EQ(tirage["comptes_maj"][1]["role"], "lecteur");
    EXPECT_TRUE(etat.identifiants_maj.empty());
    // The pull cleared the pending credentials, so from here the published list governs again: a
    // snapshot still holding the old PIN hash puts it back.
    appliquerSnapshot(etat, test::snapshotExemple());
    EXPECT_EQ(etat.comptes[1]["pin_hash_hex"], "pin-Gest");
}

TEST(AppliquerSnapshot, StatutsDInvitationGardesSaufDecisionUlterieureDuProprietaire) {
    EtatService etat = etatExemple();
    noterStatutInvitation(etat, "123456", "reservee");
    appliquerSnapshot(etat, test::snapshotExemple());
    // The published invitation does not yet know of the reservation, so the noted status is laid
    // over it. The cancellation below is a later owner decision and wins over the same noted
    // status.
    EXPECT_EQ(etat.invitations[0]["statut"], "reservee");
    json annulee = test::snapshotExemple();
    annulee["invitations"][0]["statut"] = "annulee";
    appliquerSnapshot(etat, annulee);
    EXPECT_EQ(etat.invitations[0]["statut"], "annulee");
}

TEST(AppliquerSnapshot, LeRoleDesSessionsSuitLeCompte) {
    EtatService etat = etatExemple();
    etat.sessions = {session("t-gest", "c-gest")};
    // The session starts with a role that differs from the one about to be published, so the check
    // below proves that it was rewritten from the account. A demotion changes the rights of a live
    // session without ending it.
    etat.sessions[0]["role"] = "gestionnaire";
    json snapshot = test::snapshotExemple();
    snapshot["comptes"][1]["role"] = "lecteur";
    appliquerSnapshot(etat, snapshot);
    EXPECT_EQ(etat.sessions[0]["role"], "lecteur");
    EXPECT_FALSE(estVrai(etat.sessions[0], "revoquee"));
}

TEST(AppliquerSnapshot, RevoqueLesSessionsDesComptesRetiresOuInactifs) {
    EtatService etat = etatExemple();
    // Two sessions share c-oper, so the test shows that deactivating an account revokes each of
    // them while c-gest keeps its own.
    etat.sessions = {session("t-gest", "c-gest"), session("t-oper", "c-oper"),
                     session("t-x", "c-oper")};
    json snapshot = test::snapshotExemple();
    snapshot["comptes"][2]["actif"] = false;  // c-oper
    appliquerSnapshot(etat, snapshot);
    EXPECT_FALSE(estVrai(etat.sessions[0], "revoquee"));
    EXPECT_TRUE(estVrai(etat.sessions[1], "revoquee"));
    EXPECT_TRUE(estVrai(etat.sessions[2], "revoquee"));

    // Reactivating the account does not bring a revoked session back.
    appliquerSnapshot(etat, test::snapshotExemple());
    EXPECT_TRUE(estVrai(etat.sessions[1], "revoquee"));

    // No list: accounts and sessions untouched; an empty list revokes everything.
    appliquerSnapshot(etat, {{"app_nom", "X"}});
    EXPECT_FALSE(estVrai(etat.sessions[0], "revoquee"));
    appliquerSnapshot(etat, {{"comptes", json::array()}});
    EXPECT_TRUE(estVrai(etat.sessions[0], "revoquee"));
}

TEST(Tirer, SansRienEnAttente) {
    EtatService etat = etatExemple();
    const json tirage = tirer(etat, kDebut).enJson();
    EXPECT_EQ(tirage["mutations"], json::array());
    // Null means that nothing changed, which differs from an empty list: the mutations and
    // sessions are empty arrays here. Pulling leaves the revision at 2.
    EXPECT_TRUE(tirage["comptes_maj"].is_null());
    EXPECT_TRUE(tirage["invitations_maj"].is_null());
    EXPECT_EQ(tirage["sessions"], json::array());
    EXPECT_EQ(tirage["revision"], 2);
}

TEST(Tirer, VideLaFileDansLOrdreDAcceptation) {
    EtatService etat = etatExemple();
    etat.remplacerFile({{{"op_uuid", "o1"}}, {{"op_uuid", "o2"}}});
    noterStatutInvitation(etat, "123456", "reservee");
    const json tirage = tirer(etat, kDebut).enJson();
    EXPECT_EQ(tirage["mutations"][0]["op_uuid"], "o1");
    EXPECT_EQ(tirage["mutations"][1]["op_uuid"], "o2");
    EXPECT_EQ(tirage["invitations_maj"], etat.invitations);
    EXPECT_TRUE(etat.mutations().empty());
    EXPECT_FALSE(etat.operationAppliquee("o1"));  // never noted as accepted here
    // The first pull also cleared the pending status, so a second one has no invitations to
    // report.
    EXPECT_TRUE(tirer(etat, kDebut).enJson()["invitations_maj"].is_null());
}

json mutationVente(const std::string& op, const std::string& id) {
    return {{"op_uuid", op}, {"type", "upsert"}, {"table", "ventes"}, {"record", {{"id", id}}}};
}

TEST(TirerAcquitte, RedonneDansLOrdreCeQuiNAPasEteAcquitte) {
    EtatService etat = etatExemple();
    etat.remplacerFile(
        {mutationVente("o1", "v1"), mutationVente("o2", "v2"), mutationVente("o3", "v3")});
    json tirage = tirerSansRetirer(etat, kDebut).enJson();
    // Handing out does not shorten the queue; only an acknowledgement does.
    EXPECT_EQ(tirage["mutations"], etat.mutations());
    EXPECT_EQ(etat.mutations().size(), 3U);

    // The page committed o1 and o3; o2 failed and waits, in front of what came since.
    const auto entree = acquitter(etat, {{"o1", "o3", "inconnue"}, false, false});
    ASSERT_TRUE(entree);
    // The returned entry names just the identifiers really taken out of the queue, so the unknown
    // one is dropped from it.
    EXPECT_EQ(enJson(*entree), json({{"retirees", {"o1", "o3"}}}));
    etat.mettreEnFile(mutationVente("o4", "v4"));
    tirage = tirerSansRetirer(etat, kDebut).enJson();
    ASSERT_EQ(tirage["mutations"].size(), 2U);
    EXPECT_EQ(tirage["mutations"][0]["op_uuid"], "o2");
    EXPECT_EQ(tirage["mutations"][1]["op_uuid"], "o4");

    // Until acknowledged they stay laid over every published snapshot.
    appliquerSnapshot(etat, test::snapshotExemple());
    EXPECT_NE(
        std::find(etat.tables["ventes"].begin(), etat.tables["ventes"].end(), json({{"id", "v2"}})),
        etat.tables["ventes"].end());
    // An acknowledgement that changes nothing yields no entry.
    EXPECT_FALSE(acquitter(etat, {}));
}

TEST(TirerAcquitte, ComptesEtInvitationsEffacesSeulementSiInchangesDepuis) {
    EtatService etat = etatExemple();
    noterIdentifiants(etat, etat.comptes[5], {{"sel_hex", "s2"}, {"premier_acces", false}});
    noterStatutInvitation(etat, "123456", "reservee");
    json tirage = tirerSansRetirer(etat, kDebut).enJson();
    EXPECT_EQ(tirage["comptes_maj"][5]["sel_hex"], "s2");
    EXPECT_EQ(tirage["invitations_maj"][0]["statut"], "reservee");

    // The code is used meanwhile: the status handed out is no longer the current one.
    noterStatutInvitation(etat, "123456", "consommee");
    // Both lists are acknowledged, but only the accounts are unchanged since they were handed out.
    // Clearing the invitations as well would lose the "consommee" status, which the page has not
    // received yet.
    acquitter(etat, {{}, true, true});
    tirage = tirerSansRetirer(etat, kDebut).enJson();
    EXPECT_TRUE(tirage["comptes_maj"].is_null());
    EXPECT_EQ(tirage["invitations_maj"][0]["statut"], "consommee");
    // Not acknowledged (the page failed to merge them): handed out again.
    acquitter(etat, {{}, false, false});
    EXPECT_FALSE(tirerSansRetirer(etat, kDebut).enJson()["invitations_maj"].is_null());
    // By now "consommee" is the status last handed out, so this acknowledgement matches the
    // current state and clears it.
    acquitter(etat, {{}, false, true});
    EXPECT_TRUE(tirerSansRetirer(etat, kDebut).enJson()["invitations_maj"].is_null());
}

TEST(TirerAcquitte, TexteIlisibleNAcquitteRien) {
    // Covers empty text, invalid JSON, an array instead of an object, and fields of the wrong
    // type: a bare string is not a list of identifiers and the number 1 does not count as true.
    for (const char* texte : {"", "pas du json", "[]", R"({"op_uuids":"o1","comptes":1})"}) {
        const Acquittement a = lireAcquittement(texte);
        EXPECT_TRUE(a.operations.empty()) << texte;
        EXPECT_FALSE(a.comptes) << texte;
        EXPECT_FALSE(a.invitations) << texte;
    }
    const Acquittement a =
        lireAcquittement(R"({"op_uuids":["o1",2,"","o2"],"comptes":true,"invitations":false})");
    // Unusable items (a number, an empty string) are dropped one by one; the valid identifiers
    // around them still count.
    EXPECT_EQ(a.operations, (std::vector<std::string>{"o1", "o2"}));
    EXPECT_TRUE(a.comptes);
    EXPECT_FALSE(a.invitations);
}

// Laying changes in order finds each record by id, also after removals moved the others up and
// when a published list holds the same id twice.
TEST(AppliquerMutations, ParIdentifiantDansLOrdre) {
    json tables{{"t", {{{"id", "a"}}, {{"id", "b"}}, {{"id", "c"}}, {{"id", "b"}, {"double", 1}}}}};
    json tombstones{{{"table", "t"}, {"id", "c"}}};
    const auto upsert = [](const std::string& id, int n) {
        return json{{"type", "upsert"}, {"table", "t"}, {"record", {{"id", id}, {"n", n}}}};
    };
    const auto suppression = [](const std::string& id) {
        return json{{"type", "delete"}, {"table", "t"}, {"id", id}, {"utilisateur", "u"}};
    };
    // Deleting b removes both copies, leaving a and c. Then c is updated in place, d is appended,
    // a is deleted, d is updated at its new position, and a is appended at the end, giving c, d,
    // a.
    appliquerMutations(tables, tombstones,
                       {suppression("b"), upsert("c", 1), upsert("d", 2), suppression("a"),
                        upsert("d", 3), upsert("a", 4)});
    EXPECT_EQ(tables["t"],
              json({{{"id", "c"}, {"n", 1}}, {{"id", "d"}, {"n", 3}}, {{"id", "a"}, {"n", 4}}}));
    // Each upsert removes the tombstone of its record, so those of c and a are gone and only b's
    // stays. The delete carried no deleted_at, which becomes an empty string.
    EXPECT_EQ(tombstones,
              json({{{"table", "t"}, {"id", "b"}, {"deleted_at", ""}, {"deleted_by", "u"}}}));
}

TEST(RetirerMutations, SeulementCellesNommees) {
    EtatService etat;
    etat.remplacerFile({{{"op_uuid", "o1"}}, {{"op_uuid", "o2"}}, {{"op_uuid", "o3"}}});
    // The identifiers may come in any order, and one that is not queued is ignored.
    etat.retirerDeLaFile({"o3", "o1", "inconnue"});
    EXPECT_EQ(etat.mutations(), json::array({{{"op_uuid", "o2"}}}));
}

// However long the queue, a change still in it is a replay, even once the history of accepted
// identifiers has moved past it; once taken out, the history alone decides.
TEST(OperationsAppliquees, TouteLaFileEnPlusDeLHistorique) {
    EtatService etat;
    // Going 500 past the limit pushes o0 to o499 out of the history, while the queue still holds
    // every change.
    for (std::size_t i = 0; i < kOperationsGardees + 500; ++i) {
        const std::string op = "o" + std::to_string(i);
        etat.noterOperation(op);
        etat.garderDernieresOperations(kOperationsGardees);
        etat.mettreEnFile({{"op_uuid", op}});
    }
    EXPECT_EQ(etat.operationsAppliquees().size(), kOperationsGardees);
    EXPECT_TRUE(etat.operationAppliquee("o0"));
    etat.retirerDeLaFile({"o0"});
    EXPECT_FALSE(etat.operationAppliquee("o0"));
    EXPECT_TRUE(etat.operationAppliquee("o1"));
    // Emptying the queue leaves the history alone to decide, which exposes its exact boundary:
    // o499 is forgotten and o500 is the oldest kept.
    tirer(etat, kDebut);
    EXPECT_FALSE(etat.operationAppliquee("o499"));
    EXPECT_TRUE(etat.operationAppliquee("o500"));
}

TEST(SessionsActives, LimitesDeDureeEtDInactivite) {
    EtatService etat;
    json expireMaintenant = session("a", "c");
    // A session expiring exactly now is already over, whereas one idle for exactly
    // kInactiviteMaxMs is still active; a single millisecond more ends it. A missing activity time
    // counts as inactive.
    expireMaintenant["expire_le_ms"] = kDebut;
    json sansActivite = session("b", "c");
    sansActivite.erase("derniere_activite_ms");
    json revoquee = session("r", "c");
    revoquee["revoquee"] = true;
    etat.sessions = {expireMaintenant, sansActivite, revoquee,
                     session("juste", "c", kDebut - kInactiviteMaxMs),
                     session("trop", "c", kDebut - kInactiviteMaxMs - 1),
                     // the clock went back since: how long it has been idle is unknown
                     session("futur", "c", kDebut + 10'000)};
    json tokens = json::array();
    for (const auto& s : sessionsActives(etat, kDebut)) tokens.push_back(s["token"]);
    EXPECT_EQ(tokens, json::array({"juste"}));
}

TEST(RevoquerParJeton, MarqueToutesLesSessionsDuJeton) {
    EtatService etat;
    etat.sessions = {session("a", "c"), session("b", "c"), session("a", "d"), session("", "e")};
    revoquerParJeton(etat, "a");
    EXPECT_TRUE(estVrai(etat.sessions[0], "revoquee"));
    EXPECT_FALSE(estVrai(etat.sessions[1], "revoquee"));
    EXPECT_TRUE(estVrai(etat.sessions[2], "revoquee"));
    // An empty token must match nothing, even a session whose stored token is empty.
    revoquerParJeton(etat, "");
    EXPECT_FALSE(estVrai(etat.sessions[3], "revoquee"));
}

TEST(Statut, AdresseDeBaseSeulementEnMarche) {
    EtatService etat;
    etat.adresse = "192.168.1.20";
    etat.port = 47'821;
    EXPECT_EQ(statut(etat, true, kDebut)["url_base"], "http://192.168.1.20:47821");
    // A stopped service gives an empty base address, so no one is sent to a dead URL, but still
    // reports its port.
    const json arrete = statut(etat, false, kDebut);
    EXPECT_EQ(arrete["url_base"], "");
    EXPECT_EQ(arrete["actif"], false);
    EXPECT_EQ(arrete["port"], 47'821);
    EXPECT_EQ(arrete["revision"], 1);
}

}  // namespace
}  // namespace lan
