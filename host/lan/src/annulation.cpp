#include "lan/annulation.hpp"

#include <algorithm>

#include "lan/etat_service.hpp"
#include "lan/visiteur.hpp"

namespace lan {

namespace {

void prendreFiche(AnnulationMutation& a, const json& tables, const json& tombstones) {
    a.fiche.reset();
    a.tombes.clear();
    if (const auto it = tables.find(a.table); it != tables.end() && it->is_array()) {
        for (const auto& fiche : *it) {
            if (vueTexte(fiche, "id") == a.id) {
                a.fiche = fiche;
                break;
            }
        }
    }
    for (const auto& t : tombstones) {
        if (vueTexte(t, "table") == a.table && vueTexte(t, "id") == a.id) a.tombes.push_back(t);
    }
}

void prendreCles(AnnulationComptes& a, EtatService& etat) {
    a.cles = json::object();
    const json* compte = trouverCompteParId(etat, a.compteId);
    if (compte == nullptr) return;
    for (const auto cle : kClesIdentifiants) {
        if (const auto it = compte->find(cle); it != compte->end()) a.cles[std::string(cle)] = *it;
    }
}

void prendreStatuts(AnnulationComptes& a, const EtatService& etat) {
    a.statuts.clear();
    for (const auto& invitation : etat.invitations) {
        if (vueTexte(invitation, "code") != a.code) continue;
        const auto it = invitation.find("statut");
        a.statuts.push_back(it != invitation.end() ? *it : json());
    }
}

std::optional<json> prendre(const json& objet, const std::string& cle) {
    const auto it = objet.find(cle);
    return it != objet.end() ? std::optional<json>(*it) : std::nullopt;
}

void remettre(json& objet, const std::string& cle, const std::optional<json>& valeur) {
    if (valeur) {
        objet[cle] = *valeur;
    } else {
        objet.erase(cle);
    }
}

void annulerMutation(EtatService& etat, const AnnulationMutation& a) {
    json& liste = etat.tables[a.table];
    if (!liste.is_array()) liste = json::array();
    if (a.fiche) {
        etat.fiches.poser(a.table, liste, *a.fiche);
    } else {
        etat.fiches.retirer(a.table, liste, a.id);
    }
    etat.tombes.retirer(etat.tombstones, a.table, a.id);
    for (const auto& t : a.tombes) etat.tombstones.push_back(t);
    etat.tombes.oublier();
    etat.retirerDeLaFile({a.op});
    etat.oublierOperation(a.op);
    etat.donneesModifiees();
}

void annulerComptes(EtatService& etat, const AnnulationComptes& a) {
    if (!a.jeton.empty()) {
        auto& sessions = etat.sessions;
        sessions.erase(
            std::remove_if(sessions.begin(), sessions.end(),
                           [&](const json& s) { return vueTexte(s, "token") == a.jeton; }),
            sessions.end());
    }
    if (!a.compteId.empty()) {
        if (json* compte = trouverCompteParId(etat, a.compteId)) {
            for (const auto cle : kClesIdentifiants) {
                remettre(*compte, std::string(cle), prendre(a.cles, std::string(cle)));
            }
        }
        remettre(etat.identifiants_maj, a.compteId, a.identifiantsMaj);
    }
    if (!a.code.empty()) {
        std::size_t i = 0;
        for (auto& invitation : etat.invitations) {
            if (vueTexte(invitation, "code") != a.code) continue;
            if (i < a.statuts.size()) {
                remettre(invitation, "statut",
                         a.statuts[i].is_null() ? std::nullopt : std::optional(a.statuts[i]));
            }
            ++i;
        }
        remettre(etat.statuts_invitations, a.code, a.statutMaj);
    }
}

}  // namespace

AnnulationMutation annulationMutation(EtatService& etat, std::string_view table,
                                      std::string_view id, std::string_view op) {
    AnnulationMutation a{std::string(op), std::string(table), std::string(id), {}, {}};
    if (const auto it = etat.tables.find(a.table); it != etat.tables.end() && it->is_array()) {
        if (const auto position = etat.fiches.chercher(a.table, *it, a.id)) {
            a.fiche = (*it)[*position];
        }
    }
    if (etat.tombes.contient(etat.tombstones, a.table, a.id)) {
        for (const auto& t : etat.tombstones) {
            if (vueTexte(t, "table") == a.table && vueTexte(t, "id") == a.id) a.tombes.push_back(t);
        }
    }
    return a;
}

AnnulationComptes annulationComptes(EtatService& etat, std::string_view compteId,
                                    std::string_view code) {
    AnnulationComptes a;
    a.compteId = compteId;
    a.code = code;
    if (!a.compteId.empty()) {
        prendreCles(a, etat);
        a.identifiantsMaj = prendre(etat.identifiants_maj, a.compteId);
    }
    if (!a.code.empty()) {
        prendreStatuts(a, etat);
        a.statutMaj = prendre(etat.statuts_invitations, a.code);
    }
    return a;
}

void annuler(EtatService& etat, const Annulation& annulation) {
    std::visit(Visiteur{[&](const AnnulationMutation& a) { annulerMutation(etat, a); },
                        [&](const AnnulationComptes& a) { annulerComptes(etat, a); }},
               annulation);
}

void reprendreComptes(EtatService& etat) {
    for (auto& attente : etat.enAttente) {
        if (auto* a = std::get_if<AnnulationComptes>(&attente.annulation);
            a && !a->compteId.empty())
            prendreCles(*a, etat);
    }
}

void reprendreInvitations(EtatService& etat) {
    for (auto& attente : etat.enAttente) {
        if (auto* a = std::get_if<AnnulationComptes>(&attente.annulation); a && !a->code.empty())
            prendreStatuts(*a, etat);
    }
}

std::function<void(const json&)> reprendreFiches(EtatService& etat) {
    auto parOperation = std::make_shared<TableParTexte<AnnulationMutation*>>();
    for (auto& attente : etat.enAttente) {
        if (auto* a = std::get_if<AnnulationMutation>(&attente.annulation)) {
            parOperation->insert_or_assign(a->op, a);
        }
    }
    if (parOperation->empty()) return {};
    return [&etat, parOperation](const json& mutation) {
        const auto it = parOperation->find(vueTexte(mutation, "op_uuid"));
        if (it != parOperation->end()) prendreFiche(*it->second, etat.tables, etat.tombstones);
    };
}

}  // namespace lan
