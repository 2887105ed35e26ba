// What undoes a change of the service state that is not on disk yet, should its write fail: the
// state goes back to what the disk holds, and the change is answered as not made.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lan {

using json = nlohmann::json;

struct EtatService;

// A collaborator's change to one record.
struct AnnulationMutation {
    std::string op;
    std::string table;
    std::string id;
    std::optional<json> fiche;  // the record it replaced or removed; none when there was none
    std::vector<json> tombes;   // the record's tombstones before it
};

// A sign-in or a join: the session it opened, the credentials and invitation statuses it set.
struct AnnulationComptes {
    std::string jeton;           // empty: no session
    std::string compteId;        // empty: no credentials set
    json cles = json::object();  // that account's credential keys before
    std::optional<json> identifiantsMaj;
    std::string code;           // empty: no invitation status set
    std::vector<json> statuts;  // each invitation with that code: its status (null: none)
    std::optional<json> statutMaj;
};

using Annulation = std::variant<AnnulationMutation, AnnulationComptes>;

struct ChangementEnAttente {
    std::uint64_t sequence = 0;
    Annulation annulation;
};

// Taken before the change is made.
AnnulationMutation annulationMutation(EtatService& etat, std::string_view table,
                                      std::string_view id, std::string_view op);
AnnulationComptes annulationComptes(EtatService& etat, std::string_view compteId,
                                    std::string_view code);

void annuler(EtatService& etat, const Annulation& annulation);

// A published snapshot replaced what the waiting changes had changed: what each of them replaced
// is taken again from the new lists (the accounts, the invitations; the tables change by change,
// through the function given, run before each queued change is laid over them).
void reprendreComptes(EtatService& etat);
void reprendreInvitations(EtatService& etat);
std::function<void(const json&)> reprendreFiches(EtatService& etat);

}  // namespace lan
