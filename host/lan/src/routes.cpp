#include "lan/routes.hpp"

#include <algorithm>
#include <utility>

#include "lan/sessions.hpp"
#include "lan/texte.hpp"
#include "lan/wifi_runtime.hpp"
#include "routes_internes.hpp"

namespace lan {

namespace {

Reponse info(WifiRuntime& runtime) {
    const std::lock_guard verrou(runtime.verrou);
    const auto& etat = runtime.etat;
    const auto nom = etat.structure.find("nomOrganisme");
    return reponseJson(200, {
                                {"ok", true},
                                {"mode_principal", true},
                                {"app_nom", etat.app_nom},
                                {"app_version", etat.app_version},
                                {"structure_nom", nom != etat.structure.end() && nom->is_string()
                                                      ? nom->get<std::string>()
                                                      : std::string("Mon Entreprise")},
                                {"revision", etat.revision},
                            });
}

Reponse snapshot(WifiRuntime& runtime, const Requete& requete) {
    const std::lock_guard verrou(runtime.verrou);
    auto& etat = runtime.etat;
    const auto verification = verifierSession(etat, requete.jeton, runtime.maintenant());
    if (!verification.refus.empty()) return reponseErreur(401, verification.refus);
    // The large part is shared with every other download until the data changes.
    Reponse r{200, std::string(kTypeJson), {}};
    r.ajouter(R"({"ok":true,"revision":)" + std::to_string(etat.revision) + R"(,"structure":)" +
              ecrireJson(etat.structure) + R"(,"compte":)" +
              ecrireJson(comptePublic(*verification.compte)) + R"(,"tables":)");
    r.corps.push_back(etat.tablesJson());
    r.ajouter(R"(,"tombstones":)");
    r.corps.push_back(etat.tombstonesJson());
    r.ajouter("}");
    return r;
}

void retirerTombstones(json& tombstones, const std::string& table, const std::string& id) {
    json gardees = json::array();
    for (auto& t : tombstones) {
        if (!(texte(t, "table") == table && texte(t, "id") == id)) gardees.push_back(std::move(t));
    }
    tombstones = std::move(gardees);
}

Reponse supprimer(WifiRuntime& runtime, const json& mutation, const std::string& table,
                  const std::string& op, const std::string& utilisateur,
                  const std::string& maintenant) {
    auto& etat = runtime.etat;
    const std::string id = texte(mutation, "id");
    if (id.empty()) return reponseErreur(400, "Identifiant à supprimer manquant.");
    if (auto it = etat.tables.find(table); it != etat.tables.end() && it->is_array()) {
        json gardes = json::array();
        for (auto& fiche : *it) {
            if (texte(fiche, "id") != id) gardes.push_back(std::move(fiche));
        }
        *it = std::move(gardes);
    }
    retirerTombstones(etat.tombstones, table, id);
    etat.tombstones.push_back(
        {{"table", table}, {"id", id}, {"deleted_at", maintenant}, {"deleted_by", utilisateur}});
    etat.noterOperation(op);
    etat.mutations.push_back({{"op_uuid", op},
                              {"type", "delete"},
                              {"table", table},
                              {"id", id},
                              {"utilisateur", utilisateur}});
    etat.revision += 1;
    etat.donneesModifiees();
    runtime.sauvegarderFichierEtat();
    return reponseJson(200, {{"ok", true}, {"revision", etat.revision}});
}

Reponse enregistrer(WifiRuntime& runtime, const json& mutation, const std::string& table,
                    const std::string& op, const std::string& utilisateur,
                    const std::string& maintenant) {
    auto& etat = runtime.etat;
    const auto itFiche = mutation.find("record");
    if (itFiche == mutation.end() || !itFiche->is_object()) {
        return reponseErreur(400, "Enregistrement manquant.");
    }
    json fiche = *itFiche;
    const std::string id = texte(fiche, "id");
    if (id.empty()) return reponseErreur(400, "Identifiant d'enregistrement manquant.");
    std::optional<std::int64_t> versionBase = entier(mutation, "base_version");
    if (versionBase && *versionBase < 0) versionBase.reset();
    const bool force = estVrai(mutation, "force");

    json& liste = etat.tables[table];
    if (!liste.is_array()) liste = json::array();
    json* stockee = nullptr;
    for (auto& f : liste) {
        if (f.is_object() && texte(f, "id") == id) {
            stockee = &f;
            break;
        }
    }
    std::int64_t version = 1;
    std::string creeLe = maintenant;
    if (stockee != nullptr) {
        auto v = entier(*stockee, "version_enregistrement");
        const std::int64_t actuelle = v && *v >= 0 ? *v : 1;
        if (versionBase && !force && *versionBase < actuelle) {
            return reponseJson(
                409, {{"ok", false},
                      {"conflit", true},
                      {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                      {"current", *stockee},
                      {"revision", etat.revision}});
        }
        version = (versionBase ? std::max(actuelle, *versionBase) : actuelle) + 1;
        if (auto c = stockee->find("cree_le"); c != stockee->end() && c->is_string()) {
            creeLe = c->get<std::string>();
        }
    }
    fiche["version_enregistrement"] = version;
    fiche["op_uuid"] = op;
    fiche["cree_le"] = creeLe;
    fiche["modifie_le"] = maintenant;
    fiche["est_formation"] = false;
    if (stockee != nullptr) {
        *stockee = fiche;
    } else {
        liste.push_back(fiche);
    }
    retirerTombstones(etat.tombstones, table, id);
    etat.noterOperation(op);
    etat.garderDernieresOperations(kOperationsGardees);
    etat.mutations.push_back({{"op_uuid", op},
                              {"type", "upsert"},
                              {"table", table},
                              {"record", fiche},
                              {"utilisateur", utilisateur}});
    etat.revision += 1;
    etat.donneesModifiees();
    runtime.sauvegarderFichierEtat();
    return reponseJson(200,
                       {{"ok", true}, {"record", std::move(fiche)}, {"revision", etat.revision}});
}

Reponse muter(WifiRuntime& runtime, const Requete& requete) {
    const json mutation = lireCorpsJson(requete.corps);
    const std::lock_guard verrou(runtime.verrou);
    auto& etat = runtime.etat;
    const std::int64_t instant = runtime.maintenant();
    const auto verification = verifierSession(etat, requete.jeton, instant);
    if (!verification.refus.empty()) return reponseErreur(401, verification.refus);
    const json& session = *verification.session;
    const std::string role = session.contains("role") && session["role"].is_string()
                                 ? texte(session, "role")
                                 : "lecteur";
    std::string utilisateur = texte(session, "identifiant");
    if (utilisateur.empty()) utilisateur = "collab";
    const std::string type = texte(mutation, "type");
    const std::string table = texte(mutation, "table");
    const std::string op = texte(mutation, "op_uuid");
    if (const auto refus = refusRole(role, type)) return reponseErreur(403, *refus);
    if (table.empty() || op.empty()) {
        return reponseErreur(400, "Paramètres de mutation incomplets (table/op_uuid).");
    }
    if (etat.operationAppliquee(op)) {
        return reponseJson(200, {{"ok", true}, {"idempotent", true}, {"revision", etat.revision}});
    }
    const std::string maintenant = instantIso(instant);
    if (type == "delete") return supprimer(runtime, mutation, table, op, utilisateur, maintenant);
    if (type == "upsert") return enregistrer(runtime, mutation, table, op, utilisateur, maintenant);
    return reponseErreur(400, "Type de mutation inconnu.");
}

Reponse deconnexion(WifiRuntime& runtime, const Requete& requete) {
    const std::lock_guard verrou(runtime.verrou);
    revoquerParJeton(runtime.etat, requete.jeton);
    runtime.sauvegarderFichierEtat();
    return reponseJson(200, {{"ok", true}});
}

}  // namespace

bool profondeurAcceptable(std::string_view texte, std::size_t maximum) {
    std::size_t profondeur = 0;
    bool dansChaine = false;
    bool echappe = false;
    for (const char c : texte) {
        if (dansChaine) {
            if (echappe) {
                echappe = false;
            } else if (c == '\\') {
                echappe = true;
            } else if (c == '"') {
                dansChaine = false;
            }
        } else if (c == '"') {
            dansChaine = true;
        } else if (c == '[' || c == '{') {
            if (++profondeur > maximum) return false;
        } else if ((c == ']' || c == '}') && profondeur > 0) {
            --profondeur;
        }
    }
    return true;
}

json lireCorpsJson(std::string_view corps) {
    if (!profondeurAcceptable(corps)) return json::object();
    json valeur = json::parse(corps, nullptr, /*allow_exceptions=*/false);
    return valeur.is_object() ? valeur : json::object();
}

Reponse traiterRequete(WifiRuntime& runtime, const Requete& requete) {
    const std::string& m = requete.methode;
    const std::string& p = requete.chemin;
    if (m == "OPTIONS") return reponseTexte(204, "");
    if (m == "GET") {
        if (p == "/api/wifi/info") return info(runtime);
        if (p == "/api/wifi/salt") return routes::sel(runtime, requete);
        if (p == "/api/wifi/snapshot") return snapshot(runtime, requete);
    } else if (m == "POST") {
        if (p == "/api/wifi/rejoindre") return routes::rejoindre(runtime, requete);
        if (p == "/api/wifi/login") return routes::connexion(runtime, requete);
        if (p == "/api/wifi/mutate") return muter(runtime, requete);
        if (p == "/api/wifi/logout") return deconnexion(runtime, requete);
    }
    if (m == "GET" || m == "HEAD") return runtime.pages()->servir(p);
    return reponseTexte(405, "Method Not Allowed");
}

}  // namespace lan
