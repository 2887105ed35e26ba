// Bytes a session may write per minute: one collaborator cannot fill the owner's disk, whatever
// the pace of its changes. Past the budget, changes are refused (429) until the minute ends.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace lan {

class BudgetEcriture {
  public:
    static constexpr std::size_t kOctetsParMinute = 20 * 1024 * 1024;
    static constexpr std::int64_t kFenetreMs = 60'000;

    explicit BudgetEcriture(std::size_t octetsParMinute = kOctetsParMinute)
        : octetsParMinute_(octetsParMinute) {}

    // Counts `octets` for the session; whole seconds to wait when its budget is spent (the
    // bytes then do not count), else 0.
    std::int64_t depenser(const std::string& jeton, std::size_t octets, std::int64_t maintenant);

  private:
    struct Fenetre {
        std::int64_t debut = 0;
        std::size_t octets = 0;
    };
    std::size_t octetsParMinute_;
    std::unordered_map<std::string, Fenetre> fenetres_;
};

}  // namespace lan
