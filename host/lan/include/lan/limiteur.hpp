// Consecutive failed attempts per key (an identifier, a client address). After a few in a row
// the key is refused for a while, longer at each new block, so guessing a PIN or an invitation
// code online takes years instead of minutes. A refused attempt costs one map look-up.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace lan {

class LimiteurTentatives {
  public:
    static constexpr int kEchecsAvantBlocage = 5;
    static constexpr std::int64_t kBlocageInitialMs = 30'000;
    static constexpr std::int64_t kBlocageMaxMs = 900'000;
    // Keys come from the network: their number is bounded.
    static constexpr std::size_t kClesMax = 20'000;

    // Whole seconds before this key may try again; 0 when it may now.
    std::int64_t secondesAvantEssai(const std::string& cle, std::int64_t maintenant) const;
    void echec(const std::string& cle, std::int64_t maintenant);
    void succes(const std::string& cle);

  private:
    struct Suivi {
        int echecs = 0;
        int blocages = 0;
        std::int64_t bloqueJusqua = 0;
        std::int64_t dernierEchec = 0;
    };
    void oublierAnciens(std::int64_t maintenant);
    std::unordered_map<std::string, Suivi> suivis_;
};

// "Trop de tentatives. Réessayez dans {n} secondes."
std::string messageTropDeTentatives(std::int64_t secondes);

}  // namespace lan
