// Snapshot download and changes over loopback HTTP: roles, idempotence, versions, tombstones.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>

#include "lan/compression.hpp"
#include "lan/routes.hpp"
#include "support.hpp"

namespace lan {
namespace {

using test::ServiceEnMarche;

class Donnees : public testing::Test {
  protected:
    // Declared before the token on purpose: members are initialised in order of declaration, and
    // the sign-in below needs the service already running. Each test gets its own service and its
    // own session.
    ServiceEnMarche service;
    std::string gest = service.connecter("gest", "pin-Gest", "mdp-Gest");

    test::ReponseHttp muter(const json& mutation, const std::string& jeton) {
        return service.post("/api/wifi/mutate", mutation, jeton);
    }
    // base gives an ordinary whole version; baseBrute takes any JSON value, replaces base when
    // both are given, and lets tests send wrong types or huge numbers. With neither, the field is
    // left out and no version is compared.
    json upsert(const std::string& op, const json& fiche, std::optional<int> base = std::nullopt,
                bool force = false, const json& baseBrute = nullptr) {
        json m{{"type", "upsert"},
               {"table", "catalogue_quincaillerie"},
               {"op_uuid", op},
               {"record", fiche},
               {"cree_le", "ignoré"}};
        if (base) m["base_version"] = *base;
        if (!baseBrute.is_null()) m["base_version"] = baseBrute;
        if (force) m["force"] = true;
        return m;
    }
    // Not a plain read: a pull without acknowledgement empties the queue. A test that calls it
    // twice sees the changes only the first time.
    json tirage() {
        return json::parse(tirerMutationsWifi(service.runtime(), {}).valeur.get<std::string>());
    }
    json tirageAcquitte(const json& acquittement) {
        // The acknowledgement travels as JSON text inside the arguments. Its mere presence changes
        // the pull: changes not named in it stay in the queue.
        return json::parse(
            tirerMutationsWifi(service.runtime(), {{"acquittement", acquittement.dump()}})
                .valeur.get<std::string>());
    }
    // Keeps the queue's order, so comparing the lists checks the order as well as the content.
    static std::vector<std::string> operations(const json& tirage) {
        std::vector<std::string> ops;
        for (const auto& m : tirage["mutations"]) ops.push_back(m["op_uuid"].get<std::string>());
        return ops;
    }
};

// The owner's page names what it committed: the rest comes again, in order, and stays served.
TEST_F(Donnees, TirageAcquitteRedonneCeQuiNAPasEteApplique) {
    for (const char* op : {"op-a", "op-b", "op-c"}) {
        ASSERT_EQ(muter(upsert(op, {{"id", std::string("f-") + op}}), gest).code, 200);
    }
    // An empty acknowledgement names nothing, so the three changes are returned and all of them
    // stay queued for the next pull.
    EXPECT_EQ(operations(tirageAcquitte(json::object())),
              (std::vector<std::string>{"op-a", "op-b", "op-c"}));
    // op-b failed in the page: op-a and op-c are acknowledged, op-b comes back before op-d.
    ASSERT_EQ(muter(upsert("op-d", {{"id", "f-op-d"}}), gest).code, 200);
    EXPECT_EQ(operations(tirageAcquitte({{"op_uuids", {"op-a", "op-c"}}})),
              (std::vector<std::string>{"op-b", "op-d"}));
    // This published snapshot holds neither record. What the service still adds to it afterwards
    // therefore comes from its own queue.
    ASSERT_EQ(
        majSnapshotWifi(service.runtime(), {{"snapshotJson", test::snapshotExemple().dump()}}).ok,
        true);
    const auto tables = service.get("/api/wifi/snapshot", gest).corpsJson()["tables"];
    // op-b was never acknowledged, so its record is laid over the new snapshot. op-a was, so the
    // owner's snapshot is taken as the truth, and its record is gone because that snapshot lacks
    // it.
    EXPECT_NE(tables["catalogue_quincaillerie"].dump().find("f-op-b"), std::string::npos);
    EXPECT_EQ(tables["catalogue_quincaillerie"].dump().find("f-op-a"), std::string::npos);

    // Without the key a pull takes everything out, as before.
    EXPECT_EQ(operations(tirage()), (std::vector<std::string>{"op-b", "op-d"}));
    // The pull just above took the last two changes, so nothing remains.
    EXPECT_TRUE(tirage()["mutations"].empty());
}

TEST_F(Donnees, SnapshotAvecLeComptePublicDeLaSession) {
    const auto r = service.get("/api/wifi/snapshot", gest);
    ASSERT_EQ(r.code, 200);
    const json corps = r.corpsJson();
    EXPECT_EQ(corps["ok"], true);
    EXPECT_EQ(corps["revision"], 2);
    EXPECT_EQ(corps["compte"]["identifiant"], "Gest");
    EXPECT_EQ(corps["compte"]["mot_de_passe_hash_hex"], "");
    EXPECT_EQ(corps["tables"], test::snapshotExemple()["tables"]);
    // With no deletion the key holds an empty array rather than being absent, so a client can loop
    // over it without a special case.
    EXPECT_EQ(corps["tombstones"], json::array());
    EXPECT_EQ(corps["structure"]["nomOrganisme"], "Quincaillerie du Port");
    // No token and a token never issued get different messages, though neither gives access to the
    // data.
    EXPECT_EQ(service.get("/api/wifi/snapshot").corpsJson()["erreur"],
              "Jeton de session manquant.");
    EXPECT_EQ(service.get("/api/wifi/snapshot", "inconnu").corpsJson()["erreur"],
              "Session inconnue ou expirée.");
}

// Inflates the whole stream in a single call, so a damaged or cut stream never reaches
// Z_STREAM_END and comes back as a fixed text that fails the comparison. Inflation also stops at
// the end of the first gzip member: an answer made of several joined members would yield only its
// beginning and fail too.
std::string degonfler(const std::string& gzip) {
    z_stream flux{};
    // 15 is zlib's largest window and adding 16 makes it accept the gzip wrapper only, so a raw or
    // zlib-wrapped stream is rejected.
    inflateInit2(&flux, 16 + 15);
    // Z_FINISH in one call needs room for the entire output. 64 MiB is far above the test
    // snapshot, and the string is cut to total_out afterwards.
    std::string sortie(64 * 1024 * 1024, '\0');
    // The zlib field takes a pointer to non-const bytes, hence the cast; inflate only reads its
    // input.
    flux.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    flux.avail_in = static_cast<uInt>(gzip.size());
    flux.next_out = reinterpret_cast<Bytef*>(sortie.data());
    flux.avail_out = static_cast<uInt>(sortie.size());
    const int fin = inflate(&flux, Z_FINISH);
    sortie.resize(flux.total_out);
    inflateEnd(&flux);
    return fin == Z_STREAM_END ? sortie : "gzip invalide";
}

// Clients that accept gzip get the same snapshot compressed, as one valid gzip stream whose
// shared end was compressed once.
TEST_F(Donnees, SnapshotCompressePourQuiLAccepte) {
    const auto clair = service.get("/api/wifi/snapshot", gest);
    // The raw request sets Accept-Encoding by hand. gzip comes second and has a quality value, so
    // the header must be read as a list and not compared as a whole.
    const std::string demande = "GET /api/wifi/snapshot HTTP/1.1\r\nAuthorization: Bearer " + gest +
                                "\r\nAccept-Encoding: br, gzip;q=0.8\r\n\r\n";
    // The second round must give the same bytes once inflated, whether or not part of the
    // compressed answer is kept from the first.
    for (int i = 0; i < 2; ++i) {
        const auto gz = test::envoyerBrut(service.port(), demande);
        ASSERT_EQ(gz.code, 200);
        EXPECT_EQ(gz.entete("content-encoding"), "gzip");
        // The length announced must be that of the compressed body; the plain length would leave
        // the client waiting for bytes that never come.
        EXPECT_EQ(gz.entete("content-length"), std::to_string(gz.corps.size()));
        EXPECT_EQ(degonfler(gz.corps), clair.corps);
    }
    EXPECT_EQ(clair.entete("content-encoding"), "");
    // Even empty input must give a complete gzip stream, with its header and trailer, that
    // inflates to nothing.
    EXPECT_EQ(degonfler(gzipComplet("")), "");
}

TEST_F(Donnees, UpsertNouveauPuisModification) {
    // The record claims version 9 and both flags, and the base says 7. None of it may survive, as
    // the service sets the version, the dates and the flags itself.
    const auto cree = muter(upsert("op-1",
                                   {{"id", "a2"},
                                    {"designation", "Scie"},
                                    {"version_enregistrement", 9},
                                    {"est_formation", true},
                                    {"est_exemple", true}},
                                   7),
                            gest);
    ASSERT_EQ(cree.code, 200) << cree.corps;
    json fiche = cree.corpsJson()["record"];
    EXPECT_EQ(fiche["version_enregistrement"], 1);  // new record: 1 whatever base_version says
    EXPECT_EQ(fiche["op_uuid"], "op-1");
    EXPECT_EQ(fiche["cree_le"], "2026-03-01T10:00:00.000Z");
    EXPECT_EQ(fiche["modifie_le"], "2026-03-01T10:00:00.000Z");
    EXPECT_EQ(fiche["est_formation"], false);
    EXPECT_EQ(fiche["est_exemple"], false);  // only the owner's examples are examples
    // The example starts at revision 2 and each accepted change adds one.
    EXPECT_EQ(cree.corpsJson()["revision"], 3);

    service.horloge().avancer(1234);
    const auto modifie =
        muter(upsert("op-2", {{"id", "a2"}, {"designation", "Scie égoïne"}}, 1), gest);
    // Base 1 matches the stored version, so the change passes and gives version 2. The creation
    // date stays that of the first save, while the modification date follows the clock: 1,234 ms
    // later is 10:00:01.234.
    fiche = modifie.corpsJson()["record"];
    EXPECT_EQ(fiche["version_enregistrement"], 2);
    EXPECT_EQ(fiche["cree_le"], "2026-03-01T10:00:00.000Z");
    EXPECT_EQ(fiche["modifie_le"], "2026-03-01T10:00:01.234Z");

    const auto tables =
        service.get("/api/wifi/snapshot", gest).corpsJson()["tables"]["catalogue_quincaillerie"];
    // The edited record replaces the one at its place after a1 instead of being added again, so
    // the table holds two rows, not three.
    ASSERT_EQ(tables.size(), 2U);
    EXPECT_EQ(tables[1]["designation"], "Scie égoïne");
    const json t = tirage();
    // The two changes to one record are queued separately and not merged. Each keeps its own
    // op_uuid, which the owner needs to acknowledge them one by one.
    ASSERT_EQ(t["mutations"].size(), 2U);
    EXPECT_EQ(t["mutations"][1], json({{"op_uuid", "op-2"},
                                       {"type", "upsert"},
                                       {"table", "catalogue_quincaillerie"},
                                       {"record", fiche},
                                       {"utilisateur", "Gest"}}));
}

TEST_F(Donnees, ConflitsDeVersion) {
    // Stored a1 is at version 5.
    const auto conflit = muter(upsert("op-c", {{"id", "a1"}, {"designation", "X"}}, 3), gest);
    EXPECT_EQ(conflit.code, 409);
    const json corps = conflit.corpsJson();
    EXPECT_EQ(corps["ok"], false);
    EXPECT_EQ(corps["conflit"], true);
    EXPECT_EQ(corps["erreur"], "Conflit de version : cette fiche a été modifiée ailleurs.");
    // The conflict answer carries the stored record, so the page can show both versions without
    // another request.
    EXPECT_EQ(corps["current"]["designation"], "Marteau");
    // A refused change leaves the revision at 2 and the queue empty; the owner never hears of it.
    EXPECT_EQ(corps["revision"], 2);
    EXPECT_EQ(tirage()["mutations"], json::array());

    // Only accepted changes are remembered by op_uuid, so the refused "op-c" can be sent again
    // with force. The new version is the stored 5 plus one, not the base 3 plus one.
    const auto force = muter(upsert("op-c", {{"id", "a1"}, {"designation", "X"}}, 3, true), gest);
    EXPECT_EQ(force.corpsJson()["record"]["version_enregistrement"],
              6);  // same op_uuid: not a replay
    EXPECT_EQ(force.corpsJson()["record"]["cree_le"], "2026-01-02T00:00:00.000Z");
    // A base beyond the stored version was never confirmed: a conflict, and forcing it only
    // moves the version by one.
    const auto avance = muter(upsert("op-d", {{"id", "a1"}}, 7), gest);
    EXPECT_EQ(avance.code, 409);
    EXPECT_EQ(avance.corpsJson()["current"]["version_enregistrement"], 6);
    EXPECT_EQ(muter(upsert("op-d", {{"id", "a1"}}, 7, true), gest)
                  .corpsJson()["record"]["version_enregistrement"],
              7);
    // Without a base there is nothing to compare: the change is accepted and the version still
    // moves, from 7 to 8.
    EXPECT_EQ(
        muter(upsert("op-e", {{"id", "a1"}}), gest).corpsJson()["record"]["version_enregistrement"],
        8);
}

// An operator's change can never make a real record an example (which the owner's "Effacer les
// exemples" would then delete without a tombstone).
TEST_F(Donnees, UnOperateurNeFaitPasDExemple) {
    const std::string oper = service.connecter("oper", "pin-oper", "mdp-oper");
    const auto r = muter(upsert("op-ex", {{"id", "a1"}, {"est_exemple", true}}, 5), oper);
    ASSERT_EQ(r.code, 200) << r.corps;
    // The flag is checked in three places, because it must be cleared in the answer, in the change
    // queued for the owner and in the data served to the other devices.
    EXPECT_EQ(r.corpsJson()["record"]["est_exemple"], false);
    EXPECT_EQ(tirage()["mutations"][0]["record"]["est_exemple"], false);
    const auto tables = service.get("/api/wifi/snapshot", oper).corpsJson()["tables"];
    EXPECT_EQ(tables["catalogue_quincaillerie"][0]["est_exemple"], false);
}

// A replay whose base is a version the service never gave (a phone's own unsent saves, or
// 2^53 - 1) cannot pin the record: the owner's later edits still conflict.
TEST_F(Donnees, UneBaseAuDelaDeLaVersionStockeeEstUnConflit) {
    // The three bases are just above the stored 5, well above it, and the largest allowed. Each is
    // a valid number, so the answer is a conflict and not an invalid argument, and the record
    // stays at version 5.
    for (const json base : {json(6), json(13), json(kVersionMax)}) {
        const auto r = muter(
            upsert("op-" + base.dump(), {{"id", "a1"}, {"prix", 1}}, std::nullopt, false, base),
            gest);
        EXPECT_EQ(r.code, 409) << base;
        EXPECT_EQ(r.corpsJson()["conflit"], true);
        EXPECT_EQ(r.corpsJson()["current"]["version_enregistrement"], 5);
    }
    const auto juste = muter(upsert("op-5", {{"id", "a1"}, {"prix", 2}}, 5), gest);
    EXPECT_EQ(juste.corpsJson()["record"]["version_enregistrement"], 6);
    // The change just accepted moved the record to 6, so the base that was right a moment ago is
    // now out of date.
    EXPECT_EQ(muter(upsert("op-5b", {{"id", "a1"}, {"prix", 3}}, 5), gest).code, 409);
}

// A replay is recognised by its op_uuid alone, before the table or the type is looked at: "autre"
// is not an accepted table and would otherwise give a 400. The short answer has no record, and the
// revision stays at 3.
TEST_F(Donnees, RejeuIdempotentMemeAvecUnAutreContenu) {
    ASSERT_EQ(muter(upsert("op-1", {{"id", "a9"}}), gest).code, 200);
    const auto rejeu =
        muter({{"type", "delete"}, {"table", "autre"}, {"id", "a9"}, {"op_uuid", "op-1"}}, gest);
    EXPECT_EQ(rejeu.code, 200);
    EXPECT_EQ(rejeu.corpsJson(), json({{"ok", true}, {"idempotent", true}, {"revision", 3}}));
    EXPECT_EQ(tirage()["mutations"].size(), 1U);
}

// Deleting a record the service does not hold still succeeds and leaves a tombstone, since another
// device may have it. The revision goes from 2 to 3 with the upsert, then to 4 and 5 with the two
// deletes.
TEST_F(Donnees, SuppressionAvecTombstoneMemeInconnue) {
    ASSERT_EQ(muter(upsert("op-0", {{"id", "a7"}}), gest).code, 200);
    service.horloge().avancer(5);
    const auto r = muter({{"type", "delete"},
                          {"table", "catalogue_quincaillerie"},
                          {"id", "a1"},
                          {"op_uuid", "op-1"}},
                         gest);
    EXPECT_EQ(r.corpsJson(), json({{"ok", true}, {"revision", 4}}));
    const auto inconnue = muter(
        {{"type", "delete"}, {"table", "stocks_quincaillerie"}, {"id", "zz"}, {"op_uuid", "op-2"}},
        gest);
    EXPECT_EQ(inconnue.corpsJson()["revision"], 5);
    const json snapshot = service.get("/api/wifi/snapshot", gest).corpsJson();
    // a1 was deleted and a7 remains, so one row is left.
    EXPECT_EQ(snapshot["tables"]["catalogue_quincaillerie"].size(), 1U);
    EXPECT_EQ(snapshot["tombstones"], json::array({{{"table", "catalogue_quincaillerie"},
                                                    {"id", "a1"},
                                                    {"deleted_at", "2026-03-01T10:00:00.005Z"},
                                                    {"deleted_by", "Gest"}},
                                                   {{"table", "stocks_quincaillerie"},
                                                    {"id", "zz"},
                                                    {"deleted_at", "2026-03-01T10:00:00.005Z"},
                                                    {"deleted_by", "Gest"}}}));
    // A record brought back is no longer deleted.
    ASSERT_EQ(muter(upsert("op-3", {{"id", "a1"}}), gest).code, 200);
    // Only the tombstone of a1 goes away; the one for the unknown "zz" stays.
    EXPECT_EQ(service.get("/api/wifi/snapshot", gest).corpsJson()["tombstones"].size(), 1U);
    const json t = tirage();
    // Index 2 is op-2, after op-0 and op-1: the queue follows the order of arrival. The queued
    // delete carries its date, which matches the tombstone's.
    EXPECT_EQ(t["mutations"][2], json({{"op_uuid", "op-2"},
                                       {"type", "delete"},
                                       {"table", "stocks_quincaillerie"},
                                       {"id", "zz"},
                                       {"utilisateur", "Gest"},
                                       {"deleted_at", "2026-03-01T10:00:00.005Z"}}));
}

// However many changes are queued behind it, a queued change sent again is a replay, before and
// after a restart; and a queued delete still has its tombstone after the restart.
TEST_F(Donnees, RejeuReconnuPourToutLaFileMemeApresRedemarrage) {
    // Sent first, so that all the later changes push its identifier as far back as possible in the
    // list of remembered operations.
    const json suppression{{"type", "delete"},
                           {"table", "catalogue_quincaillerie"},
                           {"id", "a1"},
                           {"op_uuid", "op-premiere"}};
    ASSERT_EQ(muter(suppression, gest).code, 200);
    std::vector<std::thread> clients;
    std::atomic<int> acceptees{0};
    // Eight clients write at once, and together they send at least kOperationsGardees + 8 changes.
    // With a limit of 1000, i runs from 0 to 125, which makes 126 changes per client and 1008 in
    // all.
    for (int c = 0; c < 8; ++c) {
        // The client number is captured by value because the loop changes it while the threads
        // run; each thread needs its own to build distinct identifiers.
        clients.emplace_back([&, c] {
            for (std::size_t i = 0; i * 8 < kOperationsGardees + 8; ++i) {
                const std::string op = "op-" + std::to_string(c) + "-" + std::to_string(i);
                const auto r = service.post("/api/wifi/mutate",
                                            {{"type", "upsert"},
                                             {"table", "ventes_quincaillerie"},
                                             {"op_uuid", op},
                                             {"record", {{"id", op}}}},
                                            gest);
                // The counter is atomic since eight threads raise it. Failures are counted here
                // and judged after the join, on the main thread.
                if (r.code == 200) ++acceptees;
            }
        });
    }
    for (auto& client : clients) client.join();
    // More changes than the list of remembered operations can hold: the first delete can now be
    // recognised only because it is still in the queue.
    ASSERT_GT(static_cast<std::size_t>(acceptees.load()), kOperationsGardees);
    // Reads the queue's length under the lock the runtime shares with the server. It looks at the
    // runtime afresh on each call, so it can also be used after the restart.
    const auto file = [&] {
        const std::lock_guard verrou(service.runtime().verrou);
        return service.runtime().etat.mutations().size();
    };
    const std::size_t enFile = file();
    EXPECT_EQ(muter(suppression, gest).corpsJson()["idempotent"], true);
    EXPECT_EQ(file(), enFile);

    // The snapshot given to the new process contains a1 again. The saved delete must be applied
    // over it, or the record would come back to life.
    service.nouveauProcessus(test::snapshotExemple());
    EXPECT_EQ(muter(suppression, gest).corpsJson()["idempotent"], true);
    EXPECT_EQ(file(), enFile);
    // The tombstone has the date of the first delete and appears once: neither the replays nor the
    // restart rewrote or doubled it.
    const json snapshot = service.get("/api/wifi/snapshot", gest).corpsJson();
    EXPECT_EQ(snapshot["tombstones"], json::array({{{"table", "catalogue_quincaillerie"},
                                                    {"id", "a1"},
                                                    {"deleted_at", "2026-03-01T10:00:00.000Z"},
                                                    {"deleted_by", "Gest"}}}));
    for (const auto& fiche : snapshot["tables"]["catalogue_quincaillerie"]) {
        EXPECT_NE(fiche["id"], "a1");
    }
}

// The rows follow the order of the checks: token, role, table and op_uuid, type, then the target
// of the change. The reader's upsert is well formed, so only the role can refuse it.
TEST_F(Donnees, RefusDansLOrdre) {
    const std::string oper = service.connecter("oper", "pin-oper", "mdp-oper");
    const std::string lect = service.connecter("lect", "pin-lect", "mdp-lect");
    const std::tuple<json, std::string, int, std::string> cas[] = {
        {upsert("o1", {{"id", "x"}}), "", 401, "Jeton de session manquant."},
        {upsert("o1", {{"id", "x"}}), lect, 403,
         "Rôle Lecteur : accès strictement en lecture seule."},
        {{{"type", "delete"},
          {"table", "catalogue_quincaillerie"},
          {"id", "a1"},
          {"op_uuid", "o2"}},
         oper,
         403,
         "Rôle Opérateur : suppression réservée au Gestionnaire ou au Propriétaire."},
        {{{"type", "upsert"}, {"op_uuid", "o3"}},
         gest,
         400,
         "Paramètres de mutation incomplets (table/op_uuid)."},
        {{{"type", "upsert"}, {"table", "catalogue_quincaillerie"}},
         gest,
         400,
         "Paramètres de mutation incomplets (table/op_uuid)."},
        {{{"type", "patch"}, {"table", "catalogue_quincaillerie"}, {"op_uuid", "o4"}},
         gest,
         400,
         "Type de mutation inconnu."},
        {{{"type", "delete"}, {"table", "catalogue_quincaillerie"}, {"op_uuid", "o5"}},
         gest,
         400,
         "Identifiant à supprimer manquant."},
        {{{"type", "upsert"},
          {"table", "catalogue_quincaillerie"},
          {"op_uuid", "o6"},
          {"record", "x"}},
         gest,
         400,
         "Enregistrement manquant."},
        {{{"type", "upsert"},
          {"table", "catalogue_quincaillerie"},
          {"op_uuid", "o7"},
          {"record", {{"id", 3}}}},
         gest,
         400,
         "Identifiant d'enregistrement manquant."},
    };
    // One service runs all the rows. Reusing "o1" does no harm because refused changes are not
    // remembered as applied.
    for (const auto& [mutation, jeton, statut, erreur] : cas) {
        const auto r = muter(mutation, jeton);
        EXPECT_EQ(r.code, statut) << mutation;
        EXPECT_EQ(r.corpsJson()["erreur"], erreur) << mutation;
    }
    EXPECT_EQ(muter(upsert("o8", {{"id", "x"}}), oper).code, 200);  // the operator may still write
    EXPECT_EQ(service.get("/api/wifi/snapshot", lect).code, 200);   // the reader may read
    // A body that holds no JSON object ends in a 400 even with a valid token.
    const auto pasJson = service.post("/api/wifi/mutate", "pas du json", gest);
    EXPECT_EQ(pasJson.code, 400);
}

// Accounts, settings or any other table never travel this way, whatever the role.
TEST_F(Donnees, SeulesLesCinqTablesDesModules) {
    const std::string patron = service.connecter("patron", "pin-patron");
    // The name with a capital letter shows that tables are matched exactly, unlike identifiers at
    // sign-in. The owner's token is used so that the refusal cannot come from the role.
    for (const std::string table : {"comptes", "parametres", "journal", "Ventes_quincaillerie"}) {
        const auto r = muter({{"type", "upsert"},
                              {"table", table},
                              {"op_uuid", "op-" + table},
                              {"record", {{"id", "c-pirate"}, {"role", "proprietaire"}}}},
                             patron);
        EXPECT_EQ(r.code, 400) << table;
        EXPECT_EQ(r.corpsJson()["erreur"], "Table inconnue : " + table);
        // Refused before anything is queued: the same identifier is not a replay afterwards.
        EXPECT_FALSE(service.runtime().etat.operationAppliquee("op-" + table));
    }
    EXPECT_EQ(tirage()["mutations"], json::array());
    // The other half of the rule: each listed table is accepted. Deleting an unknown id is enough
    // to show it, as such deletes succeed.
    for (const auto table : kTablesModules) {
        EXPECT_EQ(muter({{"type", "delete"},
                         {"table", table},
                         {"id", "x"},
                         {"op_uuid", "d-" + std::string(table)}},
                        gest)
                      .code,
                  200)
            << table;
    }
}

// The list is the page's own: every module definition's table, and nothing else.
TEST(TablesModules, MemesQueLesDefinitionsDeLaPage) {
    std::set<std::string> definies;
    for (const auto& fichier : std::filesystem::directory_iterator(FERROLIA_DEFINITIONS_MODULES)) {
        // Other files in the directory may be helpers without a table of their own, so only names
        // that begin with "module" are read.
        if (!fichier.path().filename().string().starts_with("module")) continue;
        std::ifstream entree(fichier.path());
        // The extra parentheses around the first iterator keep the compiler from reading this line
        // as a function declaration.
        const std::string texte((std::istreambuf_iterator<char>(entree)),
                                std::istreambuf_iterator<char>());
        // The pattern wants a line break, exactly two spaces, then the key. A "table" property
        // nested deeper has more indentation and is not taken; reformatting the definitions would
        // require changing this pattern.
        const std::regex table(R"(\n  table: '([a-z_]+)')");
        for (std::sregex_iterator it(texte.begin(), texte.end(), table), fin; it != fin; ++it) {
            definies.insert((*it)[1]);
        }
    }
    // Comparing whole sets catches both a module whose table the service refuses and a table the
    // service accepts without a module.
    EXPECT_EQ(definies, std::set<std::string>(kTablesModules.begin(), kTablesModules.end()));
}

// Versions are whole numbers the page holds exactly; no overflow can switch conflicts off.
TEST_F(Donnees, VersionsHorsLimitesRefusees) {
    // The list covers the largest 64-bit integer, one more than the largest version, a negative, a
    // fraction, and values of other types. Null is not in it, as the helper treats null as no base
    // at all.
    for (const json base : {json(9'223'372'036'854'775'807LL), json(9'007'199'254'740'992LL),
                            json(-1), json(1.5), json("3"), json(true), json::array()}) {
        const auto r =
            muter(upsert("op-b-" + base.dump(), {{"id", "a1"}}, std::nullopt, false, base), gest);
        EXPECT_EQ(r.code, 400) << base;
        EXPECT_EQ(r.corpsJson()["erreur"], "Argument invalide : base_version") << base;
    }
    EXPECT_EQ(tirage()["mutations"], json::array());
    // A stored version at the largest value never passes it; detection stays on.
    auto snapshot = test::snapshotExemple();
    snapshot["tables"]["catalogue_quincaillerie"][0]["version_enregistrement"] = kVersionMax;
    ASSERT_TRUE(majSnapshotWifi(service.runtime(), {{"snapshotJson", snapshot.dump()}}).ok);
    // The base equals the stored version, so there is no conflict, and the result stays at the
    // maximum instead of going one above it.
    const auto max =
        muter(upsert("op-max", {{"id", "a1"}}, std::nullopt, false, json(kVersionMax)), gest);
    ASSERT_EQ(max.code, 200) << max.corps;
    EXPECT_EQ(max.corpsJson()["record"]["version_enregistrement"], kVersionMax);
    // An old base still conflicts with a record at the maximum: stopping the count there does not
    // turn the comparison off.
    EXPECT_EQ(muter(upsert("op-4", {{"id", "a1"}}, 4), gest).code, 409);

    // A published version out of range counts as 1, like any unreadable one.
    tirage();
    // The pull just before emptied the queue; otherwise the record of op-max would still cover the
    // value published here. That value is out of range and read as 1, so the next change gives 2.
    snapshot["tables"]["catalogue_quincaillerie"][0]["version_enregistrement"] =
        9'223'372'036'854'775'807LL;
    ASSERT_TRUE(majSnapshotWifi(service.runtime(), {{"snapshotJson", snapshot.dump()}}).ok);
    const auto apres = muter(upsert("op-apres", {{"id", "a1"}}), gest);
    ASSERT_EQ(apres.code, 200);
    EXPECT_EQ(apres.corpsJson()["record"]["version_enregistrement"], 2);
}

TEST_F(Donnees, ImbricationExcessiveLueCommeObjetVide) {
    // 100,000 arrays inside one another, well formed as text: it is the depth that makes the
    // service treat the body as an empty object, whose missing fields then give the 400.
    const std::string profond = std::string(100'000, '[') + std::string(100'000, ']');
    const std::string corps =
        R"({"type":"upsert","table":"t","op_uuid":"o","record":{"id":"x","v":)" + profond + "}}";
    const auto r = test::requete(service.port(), "POST", "/api/wifi/mutate", corps, gest);
    EXPECT_EQ(r.code, 400);
    // The second request checks that the server still answers after handling such a body.
    EXPECT_EQ(service.get("/api/wifi/info").code, 200);
}

TEST_F(Donnees, OperationsAppliqueesLimiteesAuxMilleDernieres) {
    // Notes the operations straight in the state, without queueing changes. A queued change is
    // recognised however old it is, so real requests would hide the limit tested here.
    for (int i = 0; i < 1005; ++i) {
        service.runtime().etat.noterOperation("vieille-" + std::to_string(i));
    }
    ASSERT_EQ(muter(upsert("op-neuve", {{"id", "z"}}), gest).code, 200);
    // 1005 noted operations and the new one make 1006. Keeping 1000 drops the six oldest,
    // vieille-0 to vieille-5, so vieille-6 is the oldest still known.
    EXPECT_EQ(service.runtime().etat.operationsAppliquees().size(), 1000U);
    EXPECT_FALSE(service.runtime().etat.operationAppliquee("vieille-5"));
    EXPECT_TRUE(service.runtime().etat.operationAppliquee("vieille-6"));
}

}  // namespace
}  // namespace lan
