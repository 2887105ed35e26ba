#include "lan/budget_ecriture.hpp"

#include <iterator>

namespace lan {

std::int64_t BudgetEcriture::depenser(const std::string& jeton, std::size_t octets,
                                      std::int64_t maintenant) {
    // Only valid sessions get here, so the map holds at most the sessions of a minute.
    if (fenetres_.size() > 4096) {
        std::erase_if(fenetres_,
                      [&](const auto& p) { return maintenant - p.second.debut >= kFenetreMs; });
    }
    Fenetre& f = fenetres_[jeton];
    if (f.octets == 0 || maintenant - f.debut >= kFenetreMs || maintenant < f.debut) {
        f = {maintenant, 0};
    }
    if (f.octets + octets > octetsParMinute_ && f.octets > 0) {
        return (f.debut + kFenetreMs - maintenant + 999) / 1000;
    }
    f.octets += octets;
    return 0;
}

}  // namespace lan
