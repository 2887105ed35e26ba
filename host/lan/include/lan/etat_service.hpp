// The LAN service state and its operations. Every operation runs with the state lock held by
// its caller (see WifiRuntime).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace lan {

using json = nlohmann::json;

inline constexpr std::int64_t kInactiviteMaxMs = 300'000;
inline constexpr std::size_t kOperationsGardees = 1000;

struct EtatService {
    std::string app_nom = "ZELVAR";
    std::string app_version = "1.2.0";
    std::string identifiant_paquet = "com.zelvar.app";
    json structure = json::object();
    json comptes = json::array();
    json invitations = json::array();
    json sessions = json::array();
    json tables = json::object();
    json tombstones = json::array();
    json mutations = json::array();
    std::string adresse = "127.0.0.1";
    int port = 47'820;
    std::int64_t revision = 1;
    bool comptes_modifies = false;
    bool invitations_modifiees = false;

    // Operation identifiers already accepted, oldest first.
    const std::deque<std::string>& operationsAppliquees() const { return ops_; }
    bool operationAppliquee(const std::string& op) const { return index_.contains(op); }
    void noterOperation(const std::string& op);
    void garderDernieresOperations(std::size_t n);
    void remplacerOperations(std::deque<std::string> ops);

    // The served `tables` and `tombstones` as JSON text, rebuilt only after a change.
    std::shared_ptr<const std::string> tablesJson();
    std::shared_ptr<const std::string> tombstonesJson();
    void donneesModifiees();

  private:
    std::deque<std::string> ops_;
    std::unordered_multiset<std::string> index_;
    std::shared_ptr<const std::string> tablesJson_;
    std::shared_ptr<const std::string> tombstonesJson_;
};

// Reading of record values as the service understands them.
std::optional<std::int64_t> entier(const json& objet, std::string_view cle);
std::string texte(const json& objet, std::string_view cle);
bool estVrai(const json& objet, std::string_view cle);

// Lays one queued mutation over a `tables` object.
void appliquerMutation(json& tables, const json& mutation);

void appliquerSnapshot(EtatService& etat, const json& snapshot);

// What wifi_state.json holds, and how a file read back at start-up is merged in.
json documentFichier(const EtatService& etat);
void restaurerFichier(EtatService& etat, const json& document, std::int64_t maintenant);

json sessionsActives(const EtatService& etat, std::int64_t maintenant);
json tirer(EtatService& etat, std::int64_t maintenant);
void revoquerParJeton(EtatService& etat, std::string_view jeton);
json statut(const EtatService& etat, bool actif, std::int64_t maintenant);

}  // namespace lan
