// A snapshot published in parts: the same result as one publication, and nothing of an unfinished,
// refused or abandoned one ever visible.
#include <gtest/gtest.h>

#include <future>
#include <vector>

#include "lan/publication.hpp"
#include "support.hpp"

namespace lan {
namespace {

// Sends a snapshot through the calls that open a publication, add its parts and finish it, then
// compares the runtime's state with what a single publication leaves. The id returned by ouvrir
// must go with each partie and with terminer; parts are held aside, and the visible state changes
// only when terminer succeeds. Tests of refusals look for two signs: the id is no longer known,
// and the revision is still 1. These sample tables include escaped text and an empty list, which
// must both come through unchanged.
const json kTables{
    {"ventes", {{{"id", "v1"}, {"montant", 12'500}}, {{"id", "v2"}, {"note", "é\"\\"}}}},
    {"stock", json::array()},
    {"achats", {{{"id", "a1"}}}}};
// The snapshot without its tables, as the page sends it last.
const json kTete{{"app_nom", "ZELVAR Ferrolia"},
                 {"comptes", {{{"id", "c1"}, {"actif", true}}}},
                 {"tombstones", {{{"table", "ventes"}, {"id", "v0"}}}}};

// With no data folder, a runtime starts from nothing saved, at revision 1. It is built directly in
// the caller's variable, as C++17 guarantees for a returned temporary; naming it first would
// require WifiRuntime to be movable.
WifiRuntime runtimeSansFichier() {
    return WifiRuntime(OptionsRuntime{.dossierDonnees = std::nullopt});
}

// Sends the declared names as JSON text inside the arguments and returns the new publication's id.
// On a refusal it records a failure and returns an empty id instead of parsing an answer that is
// not there.
std::string ouvrir(WifiRuntime& runtime, const json& tables) {
    const auto r = ouvrirPublicationWifi(runtime, {{"tables", tables.dump()}});
    EXPECT_TRUE(r.ok) << r.erreur;
    return r.ok ? json::parse(r.valeur.get<std::string>())["publication"].get<std::string>() : "";
}

// The part's text is passed on untouched, so a test can send malformed JSON as easily as a valid
// list.
ResultatCommande partie(WifiRuntime& runtime, const std::string& publication,
                        const std::string& table, const std::string& texte) {
    return ajouterPartieWifi(runtime,
                             {{"publication", publication}, {"table", table}, {"texte", texte}});
}

// Serialises the head itself, so what it sends is always well-formed JSON; a test that needs
// broken text calls the command directly.
ResultatCommande terminer(WifiRuntime& runtime, const std::string& publication,
                          const json& tete = kTete) {
    return terminerPublicationWifi(runtime,
                                   {{"publication", publication}, {"snapshotJson", tete.dump()}});
}

// The state a publication leaves, as collaborators are served it.
json publie(WifiRuntime& runtime) {
    // One lock covers all four reads, so they describe a single state and not a mix from before
    // and after a publication.
    const std::lock_guard verrou(runtime.verrou);
    return {{"tables", runtime.etat.tables},
            {"tombstones", runtime.etat.tombstones},
            {"comptes", runtime.etat.comptes},
            {"revision", runtime.etat.revision}};
}

TEST(Publication, EnPartiesDansToutOrdreCommeEnUneFois) {
    // The reference: the same head and tables published in a single call.
    auto entiere = runtimeSansFichier();
    json snapshot = kTete;
    snapshot["tables"] = kTables;
    ASSERT_TRUE(majSnapshotWifi(entiere, {{"snapshotJson", snapshot.dump()}}).ok);

    // Parts in declared order, in reverse, and all at once from several threads.
    for (int maniere = 0; maniere < 3; ++maniere) {
        // A fresh runtime for each way of sending, so that each one goes from revision 1 to 2 like
        // the reference.
        auto runtime = runtimeSansFichier();
        const std::string id = ouvrir(runtime, json{"ventes", "stock", "achats"});
        std::vector<std::string> noms{"ventes", "stock", "achats"};
        if (maniere == 1) std::reverse(noms.begin(), noms.end());
        if (maniere == 2) {
            std::vector<std::future<ResultatCommande>> envois;
            for (const auto& nom : noms)
                envois.push_back(std::async(std::launch::async, [&, nom] {
                    return partie(runtime, id, nom, kTables[nom].dump());
                }));
            // Waiting on each future also makes sure that all the parts are in before the
            // publication is finished.
            for (auto& e : envois) EXPECT_TRUE(e.get().ok);
        } else {
            for (const auto& nom : noms)
                EXPECT_TRUE(partie(runtime, id, nom, kTables[nom].dump()).ok);
            // Nothing shows before the last call.
            EXPECT_EQ(publie(runtime)["tables"], json::object());
            // Revision 1 is that of a runtime that has published nothing yet; accepted parts do
            // not move it.
            EXPECT_EQ(publie(runtime)["revision"], 1);
        }
        const auto fin = terminer(runtime, id);
        ASSERT_TRUE(fin.ok) << fin.erreur;
        EXPECT_EQ(json::parse(fin.valeur.get<std::string>()),
                  json({{"ok", true}, {"revision", 2}}));
        // Tables, tombstones, accounts and revision are compared together, so the order in which
        // the parts came may leave no trace.
        EXPECT_EQ(publie(runtime), publie(entiere)) << maniere;
        // Over: the same publication cannot be finished twice.
        EXPECT_EQ(terminer(runtime, id).erreur, textePublicationInconnue());
    }
}

TEST(Publication, PartieManquanteRienNeChange) {
    auto runtime = runtimeSansFichier();
    const std::string id = ouvrir(runtime, json{"ventes", "stock"});
    ASSERT_TRUE(partie(runtime, id, "ventes", kTables["ventes"].dump()).ok);
    // The error names the table that was declared but not received. This is not a wait for more:
    // the failed finish ends the publication, and the part already received is dropped with it.
    EXPECT_EQ(terminer(runtime, id).erreur, textePartieManquante("stock"));
    EXPECT_EQ(publie(runtime)["tables"], json::object());
    EXPECT_EQ(publie(runtime)["revision"], 1);
    // The publication is over: a late part finds nothing to join.
    EXPECT_EQ(partie(runtime, id, "stock", "[]").erreur, textePublicationInconnue());
}

TEST(Publication, UneNouvellePublicationOuUnAbandonEcarteLaPrecedente) {
    auto runtime = runtimeSansFichier();
    // The braces make a list of one name, the form a declaration needs; parentheses would give a
    // bare string.
    const std::string premiere = ouvrir(runtime, json{"ventes"});
    ASSERT_TRUE(partie(runtime, premiere, "ventes", kTables["ventes"].dump()).ok);
    // Opening a second publication drops the first, although that one had all its parts and only
    // needed finishing.
    const std::string seconde = ouvrir(runtime, json{"stock"});
    EXPECT_NE(premiere, seconde);
    EXPECT_EQ(terminer(runtime, premiere).erreur, textePublicationInconnue());
    EXPECT_EQ(partie(runtime, premiere, "ventes", "[]").erreur, textePublicationInconnue());
    // Abandoning another publication leaves this one alone; abandoning it ends it.
    EXPECT_TRUE(abandonnerPublicationWifi(runtime, {{"publication", premiere}}).ok);
    // The call above succeeds although its id is already gone, so abandoning twice does no harm.
    ASSERT_TRUE(partie(runtime, seconde, "stock", "[]").ok);
    EXPECT_TRUE(abandonnerPublicationWifi(runtime, {{"publication", seconde}}).ok);
    EXPECT_EQ(terminer(runtime, seconde).erreur, textePublicationInconnue());
    EXPECT_EQ(publie(runtime)["revision"], 1);
    EXPECT_EQ(publie(runtime)["tables"], json::object());
}

TEST(Publication, DeclarationsRefusees) {
    auto runtime = runtimeSansFichier();
    json trop = json::array();
    // Running up to and including the limit gives one name more than allowed.
    for (std::size_t i = 0; i <= kTablesPublicationMax; ++i)
        trop.push_back("t" + std::to_string(i));
    // In order: text that is not JSON, an object instead of a list, a name declared twice, an
    // empty name, a number as a name, a name one character too long, and too many names. All of
    // them get the same error.
    for (const std::string tables :
         {std::string("pas json"), std::string("{}"), std::string(R"(["a","a"])"),
          std::string(R"([""])"), std::string(R"([1])"),
          json{std::string(kNomTableMax + 1, 'n')}.dump(), trop.dump()}) {
        EXPECT_EQ(ouvrirPublicationWifi(runtime, {{"tables", tables}}).erreur,
                  texteTablesDeclareesInvalides())
            << tables;
    }
    // A missing argument is reported as such, not as a bad declaration.
    EXPECT_EQ(ouvrirPublicationWifi(runtime, json::object()).erreur, "Argument invalide : tables");
}

// Any refused part ends the publication: what it would have laid in never shows.
TEST(Publication, PartieRefuseeAbandonneLaPublication) {
    struct Cas {
        std::string table;
        std::string texte;
        std::string erreur;  // empty: the JSON reader's own text
    };
    // In order: a table that was not declared, an object where a list is needed, text cut short,
    // and lists nested 600 deep. The last one is balanced, valid JSON, so its refusal shows that
    // the reader limits depth.
    const std::vector<Cas> cas{
        {"inconnue", "[]", textePartieInattendue("inconnue")},
        {"ventes", R"({"id":"v1"})", textePartieNonListe("ventes")},
        {"ventes", "[{\"id\":", ""},
        {"ventes", std::string(600, '[') + std::string(600, ']'), ""},
    };
    for (const auto& c : cas) {
        auto runtime = runtimeSansFichier();
        const std::string id = ouvrir(runtime, json{"ventes", "stock"});
        // A good part comes first, so that the refusal has something to throw away.
        ASSERT_TRUE(partie(runtime, id, "stock", "[]").ok);
        const auto r = partie(runtime, id, c.table, c.texte);
        EXPECT_FALSE(r.ok);
        if (c.erreur.empty())
            EXPECT_TRUE(r.erreur.starts_with("Snapshot JSON invalide : ")) << r.erreur;
        else
            EXPECT_EQ(r.erreur, c.erreur);
        EXPECT_EQ(terminer(runtime, id).erreur, textePublicationInconnue()) << c.texte;
        EXPECT_EQ(publie(runtime)["revision"], 1);
    }
    // A table sent twice.
    auto runtime = runtimeSansFichier();
    const std::string id = ouvrir(runtime, json{"ventes"});
    ASSERT_TRUE(partie(runtime, id, "ventes", "[]").ok);
    // A second copy gets the same error as an undeclared table, and it ends the publication even
    // though the first copy was accepted.
    EXPECT_EQ(partie(runtime, id, "ventes", "[]").erreur, textePartieInattendue("ventes"));
    EXPECT_EQ(terminer(runtime, id).erreur, textePublicationInconnue());
}

TEST(Publication, TeteRefuseeRienNeChange) {
    // The head must be an object and may not bring tables of its own, not even an empty set, since
    // the tables come from the parts.
    for (const json& tete : {json::array(), json({{"tables", json::object()}})}) {
        auto runtime = runtimeSansFichier();
        const std::string id = ouvrir(runtime, json{"stock"});
        ASSERT_TRUE(partie(runtime, id, "stock", "[]").ok);
        EXPECT_EQ(terminer(runtime, id, tete).erreur, texteTetePublicationInvalide());
        EXPECT_EQ(publie(runtime)["revision"], 1);
    }
    auto runtime = runtimeSansFichier();
    const std::string id = ouvrir(runtime, json{"stock"});
    ASSERT_TRUE(partie(runtime, id, "stock", "[]").ok);
    // Called without the helper, which could not send this unclosed brace.
    const auto r = terminerPublicationWifi(runtime, {{"publication", id}, {"snapshotJson", "{"}});
    EXPECT_TRUE(r.erreur.starts_with("Snapshot JSON invalide : ")) << r.erreur;
    EXPECT_EQ(publie(runtime)["revision"], 1);
}

TEST(Publication, TailleBornee) {
    // The bound is ten bytes for the parts of one publication together, small enough to reach by
    // hand.
    PublicationEnParties publication(10);
    const auto ouverte = publication.ouvrir(R"(["a","b"])");
    // The result holds either an id or an error text; std::get throws on the wrong one, which
    // fails the test.
    const std::string id = std::get<IdPublication>(ouverte).id;
    EXPECT_EQ(publication.ajouter(id, "a", "[1,2,3]"), std::nullopt);  // 7 bytes
    // Five more bytes would make 12, over the bound of 10, and the refusal ends the publication.
    EXPECT_EQ(publication.ajouter(id, "b", "[1,2]"), textePublicationTropGrande());
    EXPECT_EQ(std::get<std::string>(publication.terminer(id)), textePublicationInconnue());
    // Within the bound, both arrive.
    const std::string autre = std::get<IdPublication>(publication.ouvrir(R"(["a","b"])")).id;
    EXPECT_EQ(publication.ajouter(autre, "a", "[1,2]"), std::nullopt);
    // 5 + 5 = 10 bytes, so reaching the bound exactly is allowed. The count also starts afresh
    // with each publication: the 7 bytes accepted earlier no longer weigh.
    EXPECT_EQ(publication.ajouter(autre, "b", "[3,4]"), std::nullopt);
    EXPECT_EQ(std::get<json>(publication.terminer(autre)), json({{"a", {1, 2}}, {"b", {3, 4}}}));
}

// Collaborators' accepted changes not yet pulled stay laid over a publication in parts too.
TEST(Publication, ChangementsEnFilePosesSurLesParties) {
    auto runtime = runtimeSansFichier();
    {
        const std::lock_guard verrou(runtime.verrou);
        // A change waiting in the queue for a row, s9, that the published part will not contain.
        runtime.etat.mettreEnFile({{"op_uuid", "op-1"},
                                   {"type", "upsert"},
                                   {"table", "stock"},
                                   {"record", {{"id", "s9"}, {"quantite", 4}}}});
    }
    const std::string id = ouvrir(runtime, json{"stock"});
    ASSERT_TRUE(partie(runtime, id, "stock", R"([{"id":"s1"}])").ok);
    ASSERT_TRUE(terminer(runtime, id).ok);
    const json stock = publie(runtime)["tables"]["stock"];
    // The published s1 stays first and the queued s9 is added after it; had the part simply
    // replaced the table, only s1 would remain.
    ASSERT_EQ(stock.size(), 2U);
    EXPECT_EQ(stock[1]["id"], "s9");
}

}  // namespace
}  // namespace lan
