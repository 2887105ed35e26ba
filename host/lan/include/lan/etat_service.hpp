// The LAN service state and its operations. Every operation runs with the state lock held by
// its caller (see WifiRuntime).
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "lan/annulation.hpp"
#include "lan/compression.hpp"
#include "lan/entree_journal.hpp"
#include "lan/index_fiches.hpp"

namespace lan {

using json = nlohmann::json;

inline constexpr std::int64_t kInactiviteMaxMs = 300'000;
inline constexpr std::size_t kOperationsGardees = 1000;
// What a first access changes of an account.
inline constexpr std::array<std::string_view, 4> kClesIdentifiants{
    "sel_hex", "pin_hash_hex", "mot_de_passe_hash_hex", "premier_acces"};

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
    std::string adresse = "127.0.0.1";
    int port = 47'820;
    // The port of the last start (kept in wifi_state.json), tried first so that links and queued
    // changes on phones keep their address; and that port when this start had to take another.
    int dernier_port = 0;
    int port_precedent = 0;
    // The owner's installation, from the snapshot: a phone replays its queue only to the one it
    // queued for.
    std::string identifiant_installation;
    std::int64_t revision = 1;
    // What the service itself changed and the owner's page has not pulled yet: per account id
    // the credential keys of a first access, per invitation code its status. Laid over every
    // published snapshot, which governs everything else (roles, `actif`, the lists themselves).
    json identifiants_maj = json::object();
    json statuts_invitations = json::object();
    // What the last acknowledged pull handed out of those two, so that acknowledging it clears
    // only entries that have not changed since.
    json identifiants_remis = json::object();
    json statuts_remis = json::object();

    // Where records and tombstones sit in `tables` and `tombstones`.
    IndexFiches fiches;
    IndexTombstones tombes;

    // Changes made but not known to be on disk yet, in order, with what undoes each. Their queued
    // mutations are not handed to the owner's page until they are on disk.
    std::deque<ChangementEnAttente> enAttente;

    // The last operation identifiers accepted, oldest first (a bounded history).
    const std::deque<std::string>& operationsAppliquees() const { return ops_; }
    // A replay: the identifier is still queued, or among the history of the last accepted.
    bool operationAppliquee(const std::string& op) const {
        return enFile_.contains(op) || index_.contains(op);
    }
    void noterOperation(const std::string& op);
    void oublierOperation(const std::string& op);  // the last time it was noted
    void garderDernieresOperations(std::size_t n);
    void remplacerOperations(std::deque<std::string> ops);

    // Accepted changes not yet taken by the owner's page, in acceptance order.
    const FileMutations& file() const { return file_; }
    json mutations() const;  // a copy as a JSON list
    bool enFile(const std::string& op) const { return enFile_.contains(op); }
    void mettreEnFile(json mutation);
    FileMutations viderFile();
    void remplacerFile(const json& mutations);
    // Removes these changes from the queue (the owner's page has them).
    void retirerDeLaFile(const std::vector<std::string>& operations);

    // The end of the snapshot answer: `tables` and `tombstones` as JSON text
    // ({tables},"tombstones":{tombstones}}), rebuilt only after a change.
    std::shared_ptr<FinSnapshot> finSnapshot();
    void donneesModifiees();

  private:
    FileMutations file_;
    std::unordered_set<std::string> enFile_;  // op_uuid of every queued change
    std::deque<std::string> ops_;
    std::unordered_multiset<std::string> index_;
    std::shared_ptr<FinSnapshot> finSnapshot_;
};

// A document that holds the queue under its key "mutations", made under the state lock and
// written out after it: the other keys are copies, the changes are shared with the queue.
struct DocumentAvecFile {
    json document = json::object();
    FileMutations mutations;

    std::string texte() const;
    json enJson() const;
};

// Reading of record values as the service understands them.
std::optional<std::int64_t> entier(const json& objet, std::string_view cle);
std::string texte(const json& objet, std::string_view cle);
bool estVrai(const json& objet, std::string_view cle);

// More than 5 minutes since the session's last accepted request, or a clock earlier than the
// session's own times (set back since: how long it has been idle is not known).
bool inactiviteDepassee(const json& session, std::int64_t maintenant);

// The account with this `id`; null when there is none.
json* trouverCompteParId(EtatService& etat, std::string_view id);

// A first access on the service: the account's new credential keys, kept until pulled.
void noterIdentifiants(EtatService& etat, json& compte, const json& cles);
// A status given by the service to every invitation with this code, kept until pulled.
void noterStatutInvitation(EtatService& etat, std::string_view code, std::string_view statut);

// Gives back the tables and tombstones it replaced, so that the caller frees them after
// releasing the state lock.
json appliquerSnapshot(EtatService& etat, json snapshot);

// What wifi_state.json holds: the last image of the state, without the sessions that can never
// be used again (revoked or past their lifetime). The changes made since are entries of its log
// (see entree_journal.hpp).
DocumentAvecFile documentFichier(const EtatService& etat, std::int64_t maintenant);

// Replaces the session with the same token, or appends it.
void remplacerSession(EtatService& etat, const json& session);

// Start-up: the image (when there is one) and the log entries written after it, laid over the
// state of the snapshot just applied. Gives the highest sequence number found.
std::uint64_t restaurerFichier(EtatService& etat, const json& document,
                               const std::vector<json>& journal, std::int64_t maintenant);

json sessionsActives(const EtatService& etat, std::int64_t maintenant);
DocumentAvecFile tirer(EtatService& etat, std::int64_t maintenant);

// What the owner's page has committed of earlier pulls: the changes by op_uuid, and whether it
// merged the accounts and the invitations of the last pull.
struct Acquittement {
    std::vector<std::string> operations;
    bool comptes = false;
    bool invitations = false;
};

// Reads the page's acknowledgement text; anything unreadable acknowledges nothing.
Acquittement lireAcquittement(std::string_view texte);

// Drops what the page acknowledged: its changes, and the first-access keys and invitation
// statuses of the last pull that have not changed since. Gives the log entry of what it
// dropped (nothing when it dropped nothing).
std::optional<EntreeAcquittement> acquitter(EtatService& etat, const Acquittement& acquittement);

// A pull that takes nothing out: the queue, the first-access keys and the statuses stay until
// acknowledged, and are handed out again in order by every pull until then.
DocumentAvecFile tirerSansRetirer(EtatService& etat, std::int64_t maintenant);
void revoquerParJeton(EtatService& etat, std::string_view jeton);
// `stockage`: the state of the service's files (WifiRuntime::etatStockage).
json statut(const EtatService& etat, bool actif, std::int64_t maintenant,
            const json& stockage = json::object());

}  // namespace lan
