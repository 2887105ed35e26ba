#include "lan/etat_service.hpp"

#include <utility>

#include "lan/reponse.hpp"

namespace lan {

void EtatService::noterOperation(const std::string& op) {
    ops_.push_back(op);
    index_.insert(op);
}

void EtatService::garderDernieresOperations(std::size_t n) {
    while (ops_.size() > n) {
        index_.erase(index_.find(ops_.front()));
        ops_.pop_front();
    }
}

void EtatService::remplacerOperations(std::deque<std::string> ops) {
    ops_ = std::move(ops);
    index_ = {ops_.begin(), ops_.end()};
}

std::shared_ptr<const std::string> EtatService::tablesJson() {
    if (!tablesJson_) tablesJson_ = std::make_shared<const std::string>(ecrireJson(tables));
    return tablesJson_;
}

std::shared_ptr<const std::string> EtatService::tombstonesJson() {
    if (!tombstonesJson_) {
        tombstonesJson_ = std::make_shared<const std::string>(ecrireJson(tombstones));
    }
    return tombstonesJson_;
}

void EtatService::donneesModifiees() {
    tablesJson_.reset();
    tombstonesJson_.reset();
}

std::optional<std::int64_t> entier(const json& objet, std::string_view cle) {
    if (!objet.is_object()) return std::nullopt;
    const auto it = objet.find(cle);
    if (it == objet.end()) return std::nullopt;
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    return std::nullopt;
}

std::string texte(const json& objet, std::string_view cle) {
    if (!objet.is_object()) return {};
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool estVrai(const json& objet, std::string_view cle) {
    if (!objet.is_object()) return false;
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_boolean() && it->get<bool>();
}

void appliquerMutation(json& tables, const json& mutation) {
    const std::string table = texte(mutation, "table");
    if (table.empty()) return;
    json& liste = tables[table];
    if (!liste.is_array()) liste = json::array();
    const std::string type = texte(mutation, "type");
    if (type == "delete") {
        const std::string id = texte(mutation, "id");
        json gardes = json::array();
        for (auto& fiche : liste) {
            if (texte(fiche, "id") != id) gardes.push_back(std::move(fiche));
        }
        liste = std::move(gardes);
    } else if (type == "upsert") {
        const auto it = mutation.find("record");
        if (it == mutation.end() || !it->is_object()) return;
        const std::string id = texte(*it, "id");
        for (auto& fiche : liste) {
            if (texte(fiche, "id") == id) {
                fiche = *it;
                return;
            }
        }
        liste.push_back(*it);
    }
}

namespace {

void revoquerSessionsSansCompteActif(EtatService& etat) {
    for (auto& session : etat.sessions) {
        if (!session.is_object()) continue;
        const std::string compteId = texte(session, "compte_id");
        bool actif = false;
        for (const auto& compte : etat.comptes) {
            if (compte.is_object() && compte.contains("id") && compte["id"].is_string() &&
                compte["id"].get<std::string>() == compteId) {
                actif = estVrai(compte, "actif");
                break;
            }
        }
        if (!actif) session["revoquee"] = true;
    }
}

bool estActive(const json& session, std::int64_t maintenant) {
    if (!session.is_object() || estVrai(session, "revoquee")) return false;
    const auto expire = entier(session, "expire_le_ms");
    if (!expire || *expire <= maintenant) return false;
    const auto derniere = entier(session, "derniere_activite_ms");
    std::int64_t inactif = derniere ? maintenant - *derniere : maintenant;
    if (inactif < 0) inactif = 0;
    return inactif <= kInactiviteMaxMs;
}

}  // namespace

void appliquerSnapshot(EtatService& etat, const json& snapshot) {
    if (snapshot.is_object()) {
        auto lireTexte = [&](std::string_view cle, std::string& cible) {
            const auto it = snapshot.find(cle);
            if (it != snapshot.end() && it->is_string()) cible = it->get<std::string>();
        };
        lireTexte("app_nom", etat.app_nom);
        lireTexte("app_version", etat.app_version);
        lireTexte("identifiant_paquet", etat.identifiant_paquet);

        if (auto it = snapshot.find("structure"); it != snapshot.end() && it->is_object()) {
            etat.structure = *it;
        }
        if (auto it = snapshot.find("comptes");
            it != snapshot.end() && it->is_array() && !etat.comptes_modifies) {
            etat.comptes = *it;
            revoquerSessionsSansCompteActif(etat);
        }
        if (auto it = snapshot.find("invitations");
            it != snapshot.end() && it->is_array() && !etat.invitations_modifiees) {
            etat.invitations = *it;
        }
        if (auto it = snapshot.find("tables"); it != snapshot.end() && it->is_object()) {
            json tables = *it;
            // The owner's page only publishes lists; anything else is served as an empty table.
            for (auto& [nom, liste] : tables.items()) {
                if (!liste.is_array()) liste = json::array();
            }
            // Accepted changes not yet pulled by the owner stay visible to collaborators.
            for (const auto& mutation : etat.mutations) appliquerMutation(tables, mutation);
            etat.tables = std::move(tables);
            etat.donneesModifiees();
        }
        if (auto it = snapshot.find("tombstones"); it != snapshot.end() && it->is_array()) {
            etat.tombstones = *it;
            etat.donneesModifiees();
        }
    }
    etat.revision += 1;
}

json documentFichier(const EtatService& etat) {
    json operations = json::array();
    for (const auto& op : etat.operationsAppliquees()) operations.push_back(op);
    // Beyond the three keys every reader knows, the file keeps what was accepted but not yet
    // pulled by the owner's page, so a stop of the host loses none of it.
    return {
        {"sessions", etat.sessions},
        {"applied_op_uuids", std::move(operations)},
        {"revision", etat.revision},
        {"mutations", etat.mutations},
        {"comptes_maj", etat.comptes_modifies ? etat.comptes : json(nullptr)},
        {"invitations_maj", etat.invitations_modifiees ? etat.invitations : json(nullptr)},
    };
}

void restaurerFichier(EtatService& etat, const json& document, std::int64_t maintenant) {
    if (!document.is_object()) return;
    if (auto it = document.find("sessions"); it != document.end() && it->is_array()) {
        json gardees = json::array();
        for (const auto& session : *it) {
            if (!session.is_object() || estVrai(session, "revoquee")) continue;
            const auto expire = entier(session, "expire_le_ms");
            if (expire && *expire > maintenant) gardees.push_back(session);
        }
        etat.sessions = std::move(gardees);
    }
    if (auto it = document.find("applied_op_uuids"); it != document.end() && it->is_array()) {
        std::deque<std::string> ops;
        for (const auto& op : *it) {
            if (op.is_string()) ops.push_back(op.get<std::string>());
        }
        etat.remplacerOperations(std::move(ops));
    }
    if (const auto revision = entier(document, "revision"); revision && *revision > etat.revision) {
        etat.revision = *revision;
    }
    if (auto it = document.find("mutations"); it != document.end() && it->is_array()) {
        // The file's queue comes first; changes held in memory and missing from the file
        // (a failed save) follow it.
        std::unordered_set<std::string> dansFichier;
        json file = json::array();
        for (const auto& mutation : *it) {
            const std::string op = texte(mutation, "op_uuid");
            if (op.empty() || dansFichier.contains(op)) continue;
            dansFichier.insert(op);
            file.push_back(mutation);
        }
        std::unordered_set<std::string> enMemoire;
        for (const auto& mutation : etat.mutations) enMemoire.insert(texte(mutation, "op_uuid"));
        for (const auto& mutation : file) {
            if (!enMemoire.contains(texte(mutation, "op_uuid"))) {
                appliquerMutation(etat.tables, mutation);
            }
        }
        for (auto& mutation : etat.mutations) {
            if (!dansFichier.contains(texte(mutation, "op_uuid"))) file.push_back(mutation);
        }
        etat.mutations = std::move(file);
        etat.donneesModifiees();
    }
    if (auto it = document.find("comptes_maj");
        it != document.end() && it->is_array() && !etat.comptes_modifies) {
        etat.comptes = *it;
        etat.comptes_modifies = true;
    }
    if (auto it = document.find("invitations_maj");
        it != document.end() && it->is_array() && !etat.invitations_modifiees) {
        etat.invitations = *it;
        etat.invitations_modifiees = true;
    }
}

json sessionsActives(const EtatService& etat, std::int64_t maintenant) {
    json actives = json::array();
    for (const auto& session : etat.sessions) {
        if (estActive(session, maintenant)) actives.push_back(session);
    }
    return actives;
}

json tirer(EtatService& etat, std::int64_t maintenant) {
    json document = json::object();
    document["mutations"] = std::exchange(etat.mutations, json::array());
    document["comptes_maj"] = etat.comptes_modifies ? etat.comptes : json(nullptr);
    document["invitations_maj"] = etat.invitations_modifiees ? etat.invitations : json(nullptr);
    etat.comptes_modifies = false;
    etat.invitations_modifiees = false;
    document["sessions"] = sessionsActives(etat, maintenant);
    document["revision"] = etat.revision;
    return document;
}

void revoquerParJeton(EtatService& etat, std::string_view jeton) {
    if (jeton.empty()) return;
    for (auto& session : etat.sessions) {
        if (session.is_object() && texte(session, "token") == jeton) session["revoquee"] = true;
    }
}

json statut(const EtatService& etat, bool actif, std::int64_t maintenant) {
    return {
        {"actif", actif},
        {"ip", etat.adresse},
        {"port", etat.port},
        {"url_base",
         actif ? "http://" + etat.adresse + ":" + std::to_string(etat.port) : std::string()},
        {"sessions", sessionsActives(etat, maintenant)},
        {"revision", etat.revision},
    };
}

}  // namespace lan
