/*
 * Blocks a key for a time after repeated failures, each further block lasting longer up to a
 * ceiling. At most kClesMax keys are tracked; when dropping old entries frees no room, failures of
 * new keys are counted together in partage_, whose block then applies to untracked keys. The
 * caller supplies the time in milliseconds.
 */
#include "lan/limiteur.hpp"

#include <algorithm>

namespace lan {

namespace {

// A key whose last failure is older than the longest block starts afresh.
bool estOublie(std::int64_t bloqueJusqua, std::int64_t dernierEchec, std::int64_t maintenant) {
    return maintenant >= bloqueJusqua &&
           maintenant - dernierEchec > LimiteurTentatives::kBlocageMaxMs;
}

std::int64_t secondesRestantes(std::int64_t bloqueJusqua, std::int64_t maintenant) {
    // Rounded up, so that a block with 1 ms left still gives 1 second, and 1001 ms gives 2.
    return bloqueJusqua <= maintenant ? 0 : (bloqueJusqua - maintenant + 999) / 1000;
}

}  // namespace

std::int64_t LimiteurTentatives::secondesAvantEssai(const std::string& cle, std::int64_t maintenant,
                                                    bool seulementSiConnue) const {
    const auto it = suivis_.find(cle);
    if (it != suivis_.end()) return secondesRestantes(it->second.bloqueJusqua, maintenant);
    if (seulementSiConnue || suivis_.size() < kClesMax) return 0;
    return secondesRestantes(partage_.bloqueJusqua, maintenant);
}

void LimiteurTentatives::echec(const std::string& cle, std::int64_t maintenant) {
    if (!suivis_.contains(cle) && suivis_.size() >= kClesMax) {
        oublierAnciens(maintenant);
        if (suivis_.size() >= kClesMax) {
            compter(partage_, maintenant);
            return;
        }
    }
    compter(suivis_[cle], maintenant);
}

void LimiteurTentatives::compter(Suivi& suivi, std::int64_t maintenant) const {
    // Tested before dernierEchec is overwritten, or the entry would never look old.
    if (estOublie(suivi.bloqueJusqua, suivi.dernierEchec, maintenant)) suivi = {};
    suivi.dernierEchec = maintenant;
    if (++suivi.echecs < echecsAvantBlocage_) return;
    const int doublements = std::min(suivi.blocages, 5);  // 30 s << 5 already passes 15 min
    // Successive blocks last 30, 60, 120, 240 and 480 s, then 900 s instead of 960.
    suivi.bloqueJusqua = maintenant + std::min(kBlocageInitialMs << doublements, kBlocageMaxMs);
    suivi.blocages += 1;
    suivi.echecs = 0;
}

void LimiteurTentatives::succes(const std::string& cle) {
    // The shared place is never cleared by one key's success: anyone may succeed with their own.
    suivis_.erase(cle);
}

void LimiteurTentatives::oublierAnciens(std::int64_t maintenant) {
    std::erase_if(suivis_, [&](const auto& paire) {
        // Nothing is lost: compter would reset such an entry at its next failure anyway.
        return estOublie(paire.second.bloqueJusqua, paire.second.dernierEchec, maintenant);
    });
}

std::string messageTropDeTentatives(std::int64_t secondes) {
    return "Trop de tentatives. Réessayez dans " + std::to_string(secondes) + " secondes.";
}

}  // namespace lan
