/*
 * Converts state changes to journal lines and back, and applies a change to the service state.
 * enJson and lireChangement must agree on the keys, because a line carries no explicit kind: the
 * reader recognises it by which keys are present, tested in a fixed order. lireEntree adds the
 * line's revision and number, which let restaurerFichier skip lines already covered. rejouer
 * serves both the replay at start and a live acknowledgement, so the two paths leave the same
 * state.
 */
#include "lan/entree_journal.hpp"

#include "lan/etat_service.hpp"
#include "lan/visiteur.hpp"

namespace lan {

namespace {

json enJson(const StatutInvitation& s) {
    return {{"code", s.code}, {"statut", s.statut}};
}

std::optional<StatutInvitation> lireStatut(const json& ligne, std::string_view cle) {
    const auto it = ligne.find(cle);
    if (it == ligne.end() || !it->is_object()) return std::nullopt;
    // An object without "code" or "statut" still counts as a status, with empty strings in their
    // place.
    return StatutInvitation{texte(*it, "code"), texte(*it, "statut")};
}

std::optional<json> objet(const json& ligne, std::string_view cle) {
    const auto it = ligne.find(cle);
    if (it == ligne.end() || !it->is_object()) return std::nullopt;
    return *it;
}

std::vector<std::string> textes(const json& ligne, std::string_view cle) {
    std::vector<std::string> liste;
    const auto it = ligne.find(cle);
    if (it == ligne.end() || !it->is_array()) return liste;
    for (const auto& t : *it) {
        // Elements that are not strings are dropped; the rest of the list is kept.
        if (t.is_string()) liste.push_back(t.get<std::string>());
    }
    return liste;
}

json objetOuVide(const json& ligne, std::string_view cle) {
    return objet(ligne, cle).value_or(json::object());
}

// Earlier builds told the kinds apart by their keys; so does the reader, in this one place.
std::optional<Changement> lireChangement(const json& ligne) {
    // Tested first because a mutation line may also carry "session", which would otherwise be read
    // as a sign-in.
    if (auto mutation = objet(ligne, "mutation")) {
        EntreeMutation m{std::move(*mutation), {}, json(), objet(ligne, "session")};
        if (auto activite = objet(ligne, "activite")) {
            m.jeton = texte(*activite, "token");
            if (auto ms = activite->find("derniere_activite_ms"); ms != activite->end()) {
                // Stays null when the key is absent, and rejouer then leaves the session's time
                // alone.
                m.derniereActivite = *ms;
            }
        }
        return m;
    }
    // Must come before the invitation test: a sign-in that used an invitation carries both keys.
    if (auto session = objet(ligne, "session")) {
        return EntreeConnexion{std::move(*session), objet(ligne, "compte"),
                               lireStatut(ligne, "invitation")};
    }
    if (auto invitation = lireStatut(ligne, "invitation")) return EntreeInvitation{*invitation};
    if (auto it = ligne.find("revoquer"); it != ligne.end() && it->is_string()) {
        return EntreeRevocation{it->get<std::string>()};
    }
    // Tested before the acknowledgement because both kinds may carry "retirees"; the two flags are
    // what sets a pull apart.
    if (ligne.contains("comptes_tires") || ligne.contains("invitations_tirees")) {
        return EntreeTirage{textes(ligne, "retirees"), estVrai(ligne, "comptes_tires"),
                            estVrai(ligne, "invitations_tirees")};
    }
    if (ligne.contains("retirees") || ligne.contains("identifiants_acquittes") ||
        ligne.contains("statuts_acquittes")) {
        return EntreeAcquittement{textes(ligne, "retirees"),
                                  objetOuVide(ligne, "identifiants_acquittes"),
                                  objetOuVide(ligne, "statuts_acquittes")};
    }
    // An unknown kind is not an error: restaurerFichier still takes its revision and number and
    // goes on.
    return std::nullopt;
}

void noterIdentifiantsRejoues(EtatService& etat, const json& identifiants) {
    // The pending map is filled here, not the account list; restaurerFichier lays the map over the
    // accounts once the whole journal is replayed. Keys outside kClesIdentifiants are ignored.
    json& maj = etat.identifiants_maj[texte(identifiants, "id")];
    for (const auto cle : kClesIdentifiants) {
        if (const auto c = identifiants.find(cle); c != identifiants.end()) maj[cle] = *c;
    }
}

}  // namespace

// The change is taken by value so that its larger parts can be moved into the line rather than
// copied.
json enJson(Changement changement) {
    const auto mutation = [](EntreeMutation& m) {
        json ligne = json::object();
        ligne["mutation"] = std::move(m.mutation);
        if (m.session) ligne["session"] = std::move(*m.session);
        // Without a token there is no session to find at replay, so the activity is left out.
        if (!m.jeton.empty()) {
            ligne["activite"] = {{"token", m.jeton}, {"derniere_activite_ms", m.derniereActivite}};
        }
        return ligne;
    };
    const auto connexion = [](EntreeConnexion& c) {
        json ligne = json::object();
        if (c.identifiants) ligne["compte"] = std::move(*c.identifiants);
        if (c.invitation) ligne["invitation"] = enJson(*c.invitation);
        ligne["session"] = std::move(c.session);
        return ligne;
    };
    const auto acquittement = [](EntreeAcquittement& a) {
        json ligne = json::object();
        // Empty parts are omitted. acquitter makes no entry when all three are empty, which would
        // give a line with no recognisable kind.
        if (!a.retirees.empty()) ligne["retirees"] = a.retirees;
        if (!a.identifiants.empty()) ligne["identifiants_acquittes"] = std::move(a.identifiants);
        if (!a.statuts.empty()) ligne["statuts_acquittes"] = std::move(a.statuts);
        return ligne;
    };
    return std::visit(Visiteur{
                          mutation,
                          connexion,
                          acquittement,
                          [](EntreeInvitation& i) {
                              return json{{"invitation", enJson(i.invitation)}};
                          },
                          [](EntreeRevocation& r) {
                              return json{{"revoquer", r.jeton}};
                          },
                          [](EntreeTirage& t) {
                              // Both flags are written even when false, since their presence is
                              // what lireChangement looks for.
                              return json{{"retirees", t.retirees},
                                          {"comptes_tires", t.comptes},
                                          {"invitations_tirees", t.invitations}};
                          },
                      },
                      changement);
}

EntreeJournal lireEntree(const json& ligne) {
    // With no number in the result, such a line is skipped by restaurerFichier.
    if (!ligne.is_object()) return {};
    return {lireChangement(ligne), entier(ligne, "revision"), entier(ligne, "n")};
}

void rejouer(EtatService& etat, const Changement& changement) {
    std::visit(Visiteur{
                   [&](const EntreeMutation& m) {
                       const std::string op = texte(m.mutation, "op_uuid");
                       // An operation already in the list is not noted twice, but its mutation is
                       // queued in either case.
                       if (!op.empty() && !etat.operationAppliquee(op)) etat.noterOperation(op);
                       etat.mettreEnFile(m.mutation);
                       if (texte(m.mutation, "type") == "upsert") {
                           etat.garderDernieresOperations(kOperationsGardees);
                       }
                       if (m.session) remplacerSession(etat, *m.session);
                       // Runs after the session is replaced, so this activity time wins over the
                       // one inside the stored session.
                       if (!m.jeton.empty() && !m.derniereActivite.is_null()) {
                           for (auto& session : etat.sessions) {
                               if (vueTexte(session, "token") == m.jeton) {
                                   session["derniere_activite_ms"] = m.derniereActivite;
                               }
                           }
                       }
                   },
                   [&](const EntreeConnexion& c) {
                       remplacerSession(etat, c.session);
                       if (c.identifiants) noterIdentifiantsRejoues(etat, *c.identifiants);
                       if (c.invitation) {
                           etat.statuts_invitations[c.invitation->code] = c.invitation->statut;
                       }
                   },
                   [&](const EntreeInvitation& i) {
                       etat.statuts_invitations[i.invitation.code] = i.invitation.statut;
                   },
                   [&](const EntreeRevocation& r) { revoquerParJeton(etat, r.jeton); },
                   [&](const EntreeTirage& t) {
                       etat.retirerDeLaFile(t.retirees);
                       // Unlike an acknowledgement, this kind of pull empties the whole map
                       // without comparing values.
                       if (t.comptes) etat.identifiants_maj = json::object();
                       if (t.invitations) etat.statuts_invitations = json::object();
                   },
                   [&](const EntreeAcquittement& a) {
                       etat.retirerDeLaFile(a.retirees);
                       // Only the entries still as they were handed out are cleared.
                       for (const auto& [id, cles] : a.identifiants.items()) {
                           if (const auto c = etat.identifiants_maj.find(id);
                               c != etat.identifiants_maj.end() && *c == cles) {
                               etat.identifiants_maj.erase(c);
                           }
                       }
                       // For example, a code handed out as "reservee" and since moved to
                       // "consommee" differs here and waits for the next pull.
                       for (const auto& [code, statut] : a.statuts.items()) {
                           if (const auto c = etat.statuts_invitations.find(code);
                               c != etat.statuts_invitations.end() && *c == statut) {
                               etat.statuts_invitations.erase(c);
                           }
                       }
                   },
               },
               changement);
}

}  // namespace lan
