// The kinds of change the state's log holds, one small type each, with their JSON form. The
// JSON keys are those every build wrote and reads: a log written here replays in an older build,
// and an older build's log replays here.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lan {

using json = nlohmann::json;

struct EtatService;

struct StatutInvitation {
    std::string code;
    std::string statut;
};

// A collaborator's accepted change, and the activity time it gave its session.
struct EntreeMutation {
    json mutation;  // as queued
    std::string jeton;
    json derniereActivite;
    // Older logs carry the whole session instead of its activity time.
    std::optional<json> session;
};

// A sign-in: the new session, the credentials of a first access, the invitation it used.
struct EntreeConnexion {
    json session;
    std::optional<json> identifiants;  // the account's `id` and its new credential keys
    std::optional<StatutInvitation> invitation;
};

// A status the service gave an invitation (joined, expired).
struct EntreeInvitation {
    StatutInvitation invitation;
};

// A session ended by its collaborator or by the owner.
struct EntreeRevocation {
    std::string jeton;
};

// A pull that took the queue and the service's account and invitation changes out.
struct EntreeTirage {
    std::vector<std::string> retirees;
    bool comptes = false;
    bool invitations = false;
};

// What the owner's page acknowledged: its changes, and the account keys and invitation statuses
// handed out by the last pull that have not changed since.
struct EntreeAcquittement {
    std::vector<std::string> retirees;
    json identifiants = json::object();
    json statuts = json::object();
};

using Changement = std::variant<EntreeMutation, EntreeConnexion, EntreeInvitation, EntreeRevocation,
                                EntreeTirage, EntreeAcquittement>;

// One line of the log: the change, the revision once it was made, and its sequence number.
struct EntreeJournal {
    std::optional<Changement> changement;  // none: a line of a kind this build does not know
    std::optional<std::int64_t> revision;
    std::optional<std::int64_t> n;
};

// Takes the change (callers that keep theirs pass a copy): a change's record is not copied twice.
json enJson(Changement changement);
EntreeJournal lireEntree(const json& ligne);

// Lays one change of the log over the state, as it was made.
void rejouer(EtatService& etat, const Changement& changement);

}  // namespace lan
