// Consecutive failed attempts per key (an identifier with a source, a client address). After a
// few in a row the key is refused for a while, longer at each new block, so guessing a PIN or an
// invitation code online takes years instead of minutes. A refused attempt costs one map look-up.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace lan {

class LimiteurTentatives {
  public:
    static constexpr int kEchecsAvantBlocage = 5;
    // An identifier tried from everywhere: slowed down after this many failures in a row.
    static constexpr int kEchecsIdentifiant = 10;
    static constexpr std::int64_t kBlocageInitialMs = 30'000;
    static constexpr std::int64_t kBlocageMaxMs = 900'000;
    // Keys come from the network: their number is bounded. Once that many are recent, every
    // key not yet known counts in one shared place, so that flooding it never switches it off.
    static constexpr std::size_t kClesMax = 20'000;

    explicit LimiteurTentatives(int echecsAvantBlocage = kEchecsAvantBlocage)
        : echecsAvantBlocage_(echecsAvantBlocage) {}

    // Whole seconds before this key may try again; 0 when it may now. `seulementSiConnue`: only
    // the key's own failures count, never the shared place of a full limiter.
    std::int64_t secondesAvantEssai(const std::string& cle, std::int64_t maintenant,
                                    bool seulementSiConnue = false) const;
    void echec(const std::string& cle, std::int64_t maintenant);
    void succes(const std::string& cle);

  private:
    struct Suivi {
        int echecs = 0;
        int blocages = 0;
        std::int64_t bloqueJusqua = 0;
        std::int64_t dernierEchec = 0;
    };
    void compter(Suivi& suivi, std::int64_t maintenant) const;
    void oublierAnciens(std::int64_t maintenant);
    int echecsAvantBlocage_;
    std::unordered_map<std::string, Suivi> suivis_;
    Suivi partage_;  // the keys that found the limiter full
};

// "Trop de tentatives. Réessayez dans {n} secondes."
std::string messageTropDeTentatives(std::int64_t secondes);

}  // namespace lan
