// The documents the service and the page exchange, pinned by the files of lan_client/golden/ that
// the page's tests read too: what the service sends is what the page's types describe, and what
// the page sends is what the service takes. FERROLIA_REECRIRE_DOCUMENTS=1 writes them afresh.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "lan/commandes.hpp"
#include "support.hpp"

namespace lan {
namespace {

using test::ServiceEnMarche;

// The folder comes from a macro that the build has to define. lire and verifier resolve every
// document name against it.
const std::filesystem::path kDossier = FERROLIA_DOCUMENTS_WIFI;

// Values that change from run to run: only their type is pinned.
const std::set<std::string> kVariables{"token", "ip", "port", "url_base"};

// Gives a fixed example for a value listed in kVariables, so that files written afresh do not
// differ from run to run. Other keys keep their value.
json exemple(const std::string& cle, const json& valeur) {
    if (cle == "token") return std::string(64, 'a');
    if (cle == "ip") return "192.168.1.20";
    if (cle == "port") return 47'820;
    // An empty address stays empty, so the file still shows the difference between having an
    // address and having none.
    if (cle == "url_base")
        return valeur.get<std::string>().empty() ? "" : "http://192.168.1.20:47820";
    return valeur;
}

// Copies the document at every depth. The key decides before its value is looked at: a variable
// field is replaced outright, any other is descended into.
json sansVariables(const json& valeur) {
    if (valeur.is_array()) {
        json liste = json::array();
        for (const auto& v : valeur) liste.push_back(sansVariables(v));
        return liste;
    }
    if (!valeur.is_object()) return valeur;
    json objet = json::object();
    for (const auto& [cle, v] : valeur.items()) {
        objet[cle] = kVariables.contains(cle) ? exemple(cle, v) : sansVariables(v);
    }
    return objet;
}

// Walks both documents together, with `ou` growing into the path that a failure prints, such as
// "statut.json.cle[2]". Key sets must match both ways, so a field added on one side fails as much
// as one removed.
void comparer(const json& attendu, const json& recu, const std::string& ou) {
    if (attendu.is_object() && recu.is_object()) {
        std::set<std::string> a, r;
        for (const auto& [cle, v] : attendu.items()) a.insert(cle);
        for (const auto& [cle, v] : recu.items()) r.insert(cle);
        EXPECT_EQ(a, r) << ou;
        for (const auto& [cle, v] : recu.items()) {
            // The set comparison above has already reported this key, and operator[] on a const
            // object requires the key to exist.
            if (!attendu.contains(cle)) continue;
            if (kVariables.contains(cle)) {
                // The json type tells signed from unsigned integers: parsed text gives unsigned
                // for 47820, a C++ int gives signed. Both sides should therefore come from parsed
                // text.
                EXPECT_EQ(attendu[cle].type(), v.type()) << ou << "." << cle;
            } else {
                comparer(attendu[cle], v, ou + "." + cle);
            }
        }
    } else if (attendu.is_array() && recu.is_array() && attendu.size() == recu.size()) {
        for (std::size_t i = 0; i < recu.size(); ++i) {
            comparer(attendu[i], recu[i], ou + "[" + std::to_string(i) + "]");
        }
    } else {
        // Scalars end here, and so do arrays of different lengths, which are compared whole,
        // variable values included.
        EXPECT_EQ(attendu, recu) << ou;
    }
}

json lire(const std::string& nom) {
    std::ifstream entree(kDossier / nom);
    // With exceptions off, a missing or malformed file gives a discarded value, which callers can
    // test for.
    return json::parse(entree, nullptr, false);
}

// The document as the service gave it, against its file (or written out when asked).
void verifier(const std::string& nom, const json& recu) {
    // Only the exact value "1" rewrites. The temporary stream closes at the end of its statement,
    // so the read below sees the whole file. The mutation files are inputs and are not written
    // here.
    if (const char* r = std::getenv("FERROLIA_REECRIRE_DOCUMENTS"); r && std::string(r) == "1") {
        std::ofstream(kDossier / nom) << sansVariables(recu).dump(2) << "\n";
    }
    const json attendu = lire(nom);
    ASSERT_FALSE(attendu.is_discarded()) << nom;
    comparer(attendu, recu, nom);
}

// Each test gets a new service and a new sign-in, so the op_uuid of a mutation file is unused when
// a test starts. `service` must stay declared before `gest`, whose initializer uses it.
class DocumentsWifi : public testing::Test {
  protected:
    ServiceEnMarche service;
    std::string gest = service.connecter("gest", "pin-Gest", "mdp-Gest");

    test::ReponseHttp muter(const json& mutation, const std::string& jeton) {
        return service.post("/api/wifi/mutate", mutation, jeton);
    }
};

TEST_F(DocumentsWifi, InstantaneTirageEtStatut) {
    // Order matters: the snapshot is read before either mutation, the pull after both, and the
    // status after the pull.
    verifier("snapshot.json", service.get("/api/wifi/snapshot", gest).corpsJson());
    ASSERT_EQ(muter(lire("mutation-upsert.json"), gest).code, 200);
    ASSERT_EQ(muter(lire("mutation-delete.json"), gest).code, 200);
    verifier("tirage.json",
             json::parse(tirerMutationsWifi(service.runtime(), {}).valeur.get<std::string>()));
    verifier("statut.json",
             json::parse(etatServeurWifi(service.runtime(), {}).valeur.get<std::string>()));
}

TEST_F(DocumentsWifi, MutationsEtLeursReponses) {
    const json upsert = lire("mutation-upsert.json");
    ASSERT_TRUE(upsert.is_object());
    verifier("mutation-acceptee.json", muter(upsert, gest).corpsJson());
    verifier("mutation-rejouee.json", muter(upsert, gest).corpsJson());
    // The copy needs an op_uuid of its own, otherwise it would repeat the replay case just above
    // instead of reaching the base_version conflict.
    json ancienne = upsert;
    ancienne["op_uuid"] = "op-golden-ancienne";
    ancienne["base_version"] = 2;
    const auto conflit = muter(ancienne, gest);
    EXPECT_EQ(conflit.code, 409);
    verifier("mutation-conflit.json", conflit.corpsJson());
    const auto supprimee = muter(lire("mutation-delete.json"), gest);
    EXPECT_EQ(supprimee.code, 200);
    verifier("mutation-supprimee.json", supprimee.corpsJson());
}

TEST_F(DocumentsWifi, Erreurs) {
    // A token of 64 characters that no sign-in here returned, to get the session error. The role
    // error below needs a real session instead, with the same upsert that "gest" gets accepted.
    const auto session = service.get("/api/wifi/snapshot", std::string(64, 'f'));
    EXPECT_EQ(session.code, 401);
    verifier("erreur-session.json", session.corpsJson());
    const std::string lect = service.connecter("lect", "pin-lect", "mdp-lect");
    const auto role = muter(lire("mutation-upsert.json"), lect);
    EXPECT_EQ(role.code, 403);
    verifier("erreur-role.json", role.corpsJson());
}

// Does not use the fixture, whose own sign-in would already fail here. The credentials are the
// ones that work elsewhere, so the 503 comes from the failed synchronisation alone.
TEST(DocumentsWifiStockage, ErreurDEnregistrement) {
    OptionsRuntime options;
    options.ecrivain.synchroniser = [](int) { return false; };
    ServiceEnMarche service(options);
    const auto jeton = service.post("/api/wifi/login", {{"identifiant", "gest"},
                                                        {"pin_hash_hex", "pin-Gest"},
                                                        {"mot_de_passe_hash_hex", "mdp-Gest"}});
    EXPECT_EQ(jeton.code, 503);
    verifier("erreur-enregistrement.json", jeton.corpsJson());
}

}  // namespace
}  // namespace lan
