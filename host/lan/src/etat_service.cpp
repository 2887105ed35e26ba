/*
 * Keeps the service's working state between the owner's page, which publishes snapshots and pulls
 * changes, and the changes accepted meanwhile. A snapshot replaces the lists it contains, then
 * whatever the owner has not yet taken is laid over it again: queued mutations on the tables,
 * pending keys on the accounts, pending statuses on the invitations. Those pending parts leave
 * either at once with tirer, or through tirerSansRetirer followed by acquitter. documentFichier
 * puts them in the saved image, and restaurerFichier rebuilds the state from that image and the
 * journal.
 */
#include "lan/etat_service.hpp"

#include <algorithm>
#include <utility>

#include "lan/reponse.hpp"
#include "lan/texte.hpp"

namespace lan {

// ops_ keeps the order of arrival and index_ mirrors its content; every method that changes one
// must change the other the same way.
void EtatService::noterOperation(const std::string& op) {
    ops_.push_back(op);
    index_.insert(op);
}

void EtatService::oublierOperation(const std::string& op) {
    // Searched from the newest end. A reverse iterator's base() is one place further on: in a, b,
    // c, finding b gives a base at c, and std::next(it).base() is b itself.
    const auto it = std::find(ops_.rbegin(), ops_.rend(), op);
    if (it == ops_.rend()) return;
    ops_.erase(std::next(it).base());
    index_.erase(index_.find(op));
}

void EtatService::garderDernieresOperations(std::size_t n) {
    while (ops_.size() > n) {
        index_.erase(index_.find(ops_.front()));
        ops_.pop_front();
    }
}

void EtatService::remplacerOperations(std::deque<std::string> ops) {
    ops_ = std::move(ops);
    index_ = {ops_.begin(), ops_.end()};
}

json EtatService::mutations() const {
    json liste = json::array();
    for (const auto& mutation : file_) liste.push_back(*mutation);
    return liste;
}

void EtatService::mettreEnFile(json mutation) {
    // The identifier must be read before the mutation is moved into the shared block. Queued
    // mutations are const and shared, so a copy of the queue copies pointers and stays valid after
    // the queue is emptied.
    enFile_.insert(texte(mutation, "op_uuid"));
    file_.push_back(std::make_shared<const json>(std::move(mutation)));
}

FileMutations EtatService::viderFile() {
    enFile_.clear();
    return std::exchange(file_, {});
}

void EtatService::remplacerFile(const json& mutations) {
    file_.clear();
    enFile_.clear();
    if (!mutations.is_array()) return;
    for (const auto& m : mutations) mettreEnFile(m);
}

void EtatService::retirerDeLaFile(const std::vector<std::string>& operations) {
    if (operations.empty()) return;
    const std::unordered_set<std::string> retirees(operations.begin(), operations.end());
    std::erase_if(file_, [&](const std::shared_ptr<const json>& mutation) {
        const std::string op = texte(*mutation, "op_uuid");
        if (!retirees.contains(op)) return false;
        enFile_.erase(op);
        return true;
    });
}

std::shared_ptr<FinSnapshot> EtatService::finSnapshot() {
    // The text starts in the middle of an object: the tables' value, then "tombstones" and the
    // closing brace, so whoever sends it writes the beginning. It is built once and shared until
    // donneesModifiees drops it.
    if (!finSnapshot_) {
        finSnapshot_ = std::make_shared<FinSnapshot>(ecrireJson(tables) + R"(,"tombstones":)" +
                                                     ecrireJson(tombstones) + "}");
    }
    return finSnapshot_;
}

void EtatService::donneesModifiees() {
    // Must follow any change to tables or tombstones, or finSnapshot keeps returning the old text.
    // A holder of the previous pointer still keeps that text alive.
    finSnapshot_.reset();
}

std::string DocumentAvecFile::texte() const {
    // Writes the queue straight into the text rather than copying it into the document first.
    // {"revision":4} with an empty queue becomes {"revision":4,"mutations":[]}. The document must
    // be an object with no "mutations" key of its own.
    std::string t = ecrireJson(document);
    t.pop_back();  // the closing brace
    // An empty document is down to "{" here and takes no comma.
    if (t.size() > 1) t += ',';
    t += R"("mutations":[)";
    for (std::size_t i = 0; i < mutations.size(); ++i) {
        if (i > 0) t += ',';
        t += ecrireJson(*mutations[i]);
    }
    t += "]}";
    return t;
}

json DocumentAvecFile::enJson() const {
    json tout = document;
    json& liste = tout["mutations"] = json::array();
    for (const auto& mutation : mutations) liste.push_back(*mutation);
    return tout;
}

std::optional<std::int64_t> entier(const json& objet, std::string_view cle) {
    if (!objet.is_object()) return std::nullopt;
    const auto it = objet.find(cle);
    if (it == objet.end()) return std::nullopt;
    // Tested first because is_number_integer() is also true for unsigned values, and one above
    // INT64_MAX would turn negative in the conversion. A float such as 5.0 is refused.
    if (it->is_number_unsigned()) {
        const auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
        return static_cast<std::int64_t>(v);
    }
    if (it->is_number_integer()) return it->get<std::int64_t>();
    return std::nullopt;
}

std::string texte(const json& objet, std::string_view cle) {
    if (!objet.is_object()) return {};
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_string() ? it->get<std::string>() : std::string();
}

bool estVrai(const json& objet, std::string_view cle) {
    if (!objet.is_object()) return false;
    const auto it = objet.find(cle);
    return it != objet.end() && it->is_boolean() && it->get<bool>();
}

namespace {

// How far an invitation has gone. A status set by the service is laid over the owner's list only
// when it goes further, so the owner's own later decision (a cancellation) always stands.
int rangStatut(std::string_view statut) {
    if (statut == "reservee") return 1;
    if (statut == "consommee" || statut == "expiree") return 2;
    if (statut == "annulee") return 3;
    return 0;
}

void poserSurComptes(EtatService& etat) {
    for (const auto& [id, cles] : etat.identifiants_maj.items()) {
        json* compte = trouverCompteParId(etat, id);
        // Changes for an account that is not listed are passed over but stay in identifiants_maj,
        // ready for a later snapshot that lists it.
        if (compte == nullptr || !cles.is_object()) continue;
        for (const auto& [cle, valeur] : cles.items()) (*compte)[cle] = valeur;
    }
}

void poserSurInvitations(EtatService& etat) {
    for (auto& invitation : etat.invitations) {
        if (!invitation.is_object()) continue;
        const auto it = etat.statuts_invitations.find(texte(invitation, "code"));
        if (it == etat.statuts_invitations.end() || !it->is_string()) continue;
        // Strictly greater: "consommee" (2) covers "reservee" (1), but leaves "expiree" (2) and
        // "annulee" (3) as the owner has them.
        if (rangStatut(it->get<std::string>()) > rangStatut(texte(invitation, "statut"))) {
            invitation["statut"] = *it;
        }
    }
}

// A session lives only while its account is listed and active, with the account's current role.
void accorderSessionsAuxComptes(EtatService& etat) {
    for (auto& session : etat.sessions) {
        if (!session.is_object()) continue;
        const json* compte = trouverCompteParId(etat, texte(session, "compte_id"));
        if (compte == nullptr || !estVrai(*compte, "actif")) {
            // Nothing here clears the mark, so a session cut off this way stays revoked even if
            // the account becomes active again.
            session["revoquee"] = true;
            continue;
        }
        const auto role = compte->find("role");
        session["role"] = role != compte->end() && role->is_string() ? role->get<std::string>()
                                                                     : std::string("operateur");
    }
}

bool estActive(const json& session, std::int64_t maintenant) {
    if (!session.is_object() || estVrai(session, "revoquee")) return false;
    const auto expire = entier(session, "expire_le_ms");
    if (!expire || *expire <= maintenant) return false;
    return !inactiviteDepassee(session, maintenant);
}

}  // namespace

void remplacerSession(EtatService& etat, const json& session) {
    const std::string jeton = texte(session, "token");
    for (auto& s : etat.sessions) {
        // The first session with the token is replaced in place, so replaying the same sign-in
        // twice adds no duplicate.
        if (s.is_object() && texte(s, "token") == jeton) {
            s = session;
            return;
        }
    }
    etat.sessions.push_back(session);
}

bool inactiviteDepassee(const json& session, std::int64_t maintenant) {
    const auto derniere = entier(session, "derniere_activite_ms");
    // With no recorded activity, the session counts as idle since the epoch.
    const std::int64_t inactif = derniere ? maintenant - *derniere : maintenant;
    // A clock behind the session's own times was set back: its durations are unknown.
    const auto creee = entier(session, "cree_le_ms");
    return inactif < 0 || inactif > kInactiviteMaxMs || (creee && *creee > maintenant);
}

json* trouverCompteParId(EtatService& etat, std::string_view id) {
    for (auto& compte : etat.comptes) {
        // The pointer leads into etat.comptes and must not be kept across a change to that list.
        if (compte.is_object() && vueTexte(compte, "id") == id) return &compte;
    }
    return nullptr;
}

void noterIdentifiants(EtatService& etat, json& compte, const json& cles) {
    // Both copies are written: the account for immediate use, and the pending map so that the
    // value outlasts the next snapshot and makes the next pull send the accounts.
    json& maj = etat.identifiants_maj[texte(compte, "id")];
    for (const auto cle : kClesIdentifiants) {
        if (const auto it = cles.find(cle); it != cles.end()) {
            compte[cle] = *it;
            maj[cle] = *it;
        }
    }
}

void noterStatutInvitation(EtatService& etat, std::string_view code, std::string_view statut) {
    // No rank is compared here: the given status is set as it is, and recorded as pending even if
    // the list does not hold the code.
    etat.statuts_invitations[std::string(code)] = statut;
    for (auto& invitation : etat.invitations) {
        if (invitation.is_object() && invitation.contains("code") &&
            invitation["code"].is_string() && invitation["code"].get<std::string>() == code) {
            invitation["statut"] = statut;
        }
    }
}

// Fields that are missing or of the wrong type leave the current value in place. The tables and
// tombstones that were replaced are returned, moved out rather than copied.
json appliquerSnapshot(EtatService& etat, json snapshot) {
    json remplaces = json::object();
    if (snapshot.is_object()) {
        auto lireTexte = [&](std::string_view cle, std::string& cible) {
            const auto it = snapshot.find(cle);
            if (it != snapshot.end() && it->is_string()) cible = it->get<std::string>();
        };
        lireTexte("app_nom", etat.app_nom);
        lireTexte("app_version", etat.app_version);
        lireTexte("identifiant_paquet", etat.identifiant_paquet);
        lireTexte("identifiant_installation", etat.identifiant_installation);

        if (auto it = snapshot.find("structure"); it != snapshot.end() && it->is_object()) {
            etat.structure = *it;
        }
        if (auto it = snapshot.find("comptes"); it != snapshot.end() && it->is_array()) {
            etat.comptes = *it;
            reprendreComptes(etat);
            poserSurComptes(etat);
            // Comes after the new accounts are in place, because roles and revocations are read
            // from them.
            accorderSessionsAuxComptes(etat);
        }
        if (auto it = snapshot.find("invitations"); it != snapshot.end() && it->is_array()) {
            etat.invitations = *it;
            reprendreInvitations(etat);
            poserSurInvitations(etat);
        }
        bool donnees = false;
        if (auto it = snapshot.find("tables"); it != snapshot.end() && it->is_object()) {
            // The owner's page only publishes lists; anything else is served as an empty table.
            for (auto& [nom, liste] : it->items()) {
                if (!liste.is_array()) liste = json::array();
            }
            std::swap(etat.tables, *it);
            remplaces["tables"] = std::move(*it);
            donnees = true;
        }
        if (auto it = snapshot.find("tombstones"); it != snapshot.end() && it->is_array()) {
            std::swap(etat.tombstones, *it);
            remplaces["tombstones"] = std::move(*it);
            donnees = true;
        }
        if (donnees) {
            // Accepted changes not yet pulled by the owner stay visible to collaborators, deletes
            // with their tombstones.
            appliquerMutations(etat.tables, etat.tombstones, etat.file(), reprendreFiches(etat));
            etat.fiches.oublier();
            etat.tombes.oublier();
            etat.donneesModifiees();
        }
    }
    // The revision moves even when the snapshot was not an object or changed nothing.
    etat.revision += 1;
    return remplaces;
}

namespace {

// A session that no request can ever use again: revoked, or past its lifetime.
bool estCaduque(const json& session, std::int64_t maintenant) {
    if (!session.is_object() || estVrai(session, "revoquee")) return true;
    const auto expire = entier(session, "expire_le_ms");
    return !expire || *expire <= maintenant;
}

}  // namespace

DocumentAvecFile documentFichier(const EtatService& etat, std::int64_t maintenant) {
    json operations = json::array();
    for (const auto& op : etat.operationsAppliquees()) operations.push_back(op);
    json sessions = json::array();
    for (const auto& session : etat.sessions) {
        // estCaduque does not look at inactivity, so an idle session is still saved although
        // sessionsActives leaves it out.
        if (!estCaduque(session, maintenant)) sessions.push_back(session);
    }
    // Beyond the three keys every reader knows, the file keeps what the owner's page has not
    // pulled yet, so a stop of the host loses none of it.
    json document = {
        {"sessions", std::move(sessions)},
        {"applied_op_uuids", std::move(operations)},
        {"revision", etat.revision},
        {"identifiants_maj", etat.identifiants_maj},
        {"statuts_invitations", etat.statuts_invitations},
    };
    if (etat.dernier_port > 0) document["port"] = etat.dernier_port;
    return {std::move(document), etat.file()};
}

// Three stages whose order matters: load the image, replay the journal entries it does not cover,
// then bring the tables, accounts, invitations and sessions into line. The return value is the
// highest entry number taken in. With an image at 40 and entries 39, 40, 41, 41, just the first 41
// is replayed and 41 is returned.
std::uint64_t restaurerFichier(EtatService& etat, const json& document,
                               const std::vector<json>& journal, std::int64_t maintenant) {
    std::uint64_t sequence = 0;
    if (document.is_object()) {
        if (auto it = document.find("sessions"); it != document.end() && it->is_array()) {
            etat.sessions = *it;
        }
        if (auto it = document.find("applied_op_uuids"); it != document.end() && it->is_array()) {
            std::deque<std::string> ops;
            for (const auto& op : *it) {
                if (op.is_string()) ops.push_back(op.get<std::string>());
            }
            etat.remplacerOperations(std::move(ops));
        }
        if (const auto revision = entier(document, "revision");
            revision && *revision > etat.revision) {
            etat.revision = *revision;
        }
        if (auto it = document.find("mutations"); it != document.end() && it->is_array()) {
            std::unordered_set<std::string> vues;
            json file = json::array();
            for (const auto& mutation : *it) {
                const std::string op = texte(mutation, "op_uuid");
                // A mutation without an identifier could not be acknowledged later, and of two
                // with the same one the first is kept.
                if (op.empty() || !vues.insert(op).second) continue;
                file.push_back(mutation);
            }
            etat.remplacerFile(std::move(file));
        }
        if (auto it = document.find("identifiants_maj"); it != document.end() && it->is_object()) {
            etat.identifiants_maj = *it;
        }
        if (auto it = document.find("statuts_invitations");
            it != document.end() && it->is_object()) {
            etat.statuts_invitations = *it;
        }
        if (const auto p = entier(document, "port"); p && *p > 0 && *p <= 65'535) {
            etat.dernier_port = static_cast<int>(*p);
        }
        if (const auto n = entier(document, "sequence"); n && *n > 0) {
            sequence = static_cast<std::uint64_t>(*n);
        }
    }
    // Entries the image already holds (a log it covers, left by a stop before its removal) and
    // any seen twice are skipped by their numbers.
    for (const auto& ligne : journal) {
        const EntreeJournal entree = lireEntree(ligne);
        // The numbers must rise along the journal: after 43, a 42 is skipped.
        if (!entree.n || *entree.n <= 0 || static_cast<std::uint64_t>(*entree.n) <= sequence) {
            continue;
        }
        if (entree.changement) rejouer(etat, *entree.changement);
        if (entree.revision && *entree.revision > etat.revision) etat.revision = *entree.revision;
        sequence = std::max(sequence, static_cast<std::uint64_t>(*entree.n));
    }

    // Done after the replay, since an entry may revoke or replace a session from the image.
    json gardees = json::array();
    for (const auto& session : etat.sessions) {
        if (!estCaduque(session, maintenant)) gardees.push_back(session);
    }
    etat.sessions = std::move(gardees);
    // Deletes queued by an earlier version carry no instant: they take the one of this start.
    for (auto& mutation : etat.viderFile()) {
        if (texte(*mutation, "type") == "delete" && !mutation->contains("deleted_at")) {
            json datee = *mutation;
            datee["deleted_at"] = instantIso(maintenant);
            etat.mettreEnFile(std::move(datee));
        } else {
            etat.mettreEnFile(*mutation);
        }
    }
    appliquerMutations(etat.tables, etat.tombstones, etat.file());
    etat.fiches.oublier();
    etat.tombes.oublier();
    poserSurComptes(etat);
    poserSurInvitations(etat);
    // The accounts must already be in etat, as neither the image nor the journal restores that
    // list here, and a session whose account is not found is marked revoked.
    accorderSessionsAuxComptes(etat);
    etat.donneesModifiees();
    return sequence;
}

json sessionsActives(const EtatService& etat, std::int64_t maintenant) {
    json actives = json::array();
    for (const auto& session : etat.sessions) {
        if (!estActive(session, maintenant)) continue;
        // The device cookie stays with the service: the owner's page has no use for it.
        json vue = session;
        vue.erase("appareil");
        actives.push_back(std::move(vue));
    }
    return actives;
}

namespace {
// What a pull hands the owner's page: the given changes, the account and invitation lists when
// the service changed them, the active sessions.
// Accounts and invitations wait while a sign-in or a join is not on disk yet: it may be undone.
bool comptesEcrits(const EtatService& etat) {
    // A pending mutation alone does not hold the lists back; an undo that touches the accounts
    // does.
    return std::none_of(etat.enAttente.begin(), etat.enAttente.end(), [](const auto& c) {
        return std::holds_alternative<AnnulationComptes>(c.annulation);
    });
}

DocumentAvecFile documentTire(const EtatService& etat, FileMutations mutations,
                              std::int64_t maintenant) {
    json document = json::object();
    const bool prets = comptesEcrits(etat);
    // Null tells the page there is nothing to take; otherwise the whole list is sent, not just the
    // changed accounts.
    document["comptes_maj"] =
        !prets || etat.identifiants_maj.empty() ? json(nullptr) : etat.comptes;
    document["invitations_maj"] =
        !prets || etat.statuts_invitations.empty() ? json(nullptr) : etat.invitations;
    document["sessions"] = sessionsActives(etat, maintenant);
    document["revision"] = etat.revision;
    return {std::move(document), std::move(mutations)};
}
}  // namespace

namespace {
// The queued changes that are on disk, which alone the owner's page may take.
FileMutations ecrites(const EtatService& etat) {
    if (etat.enAttente.empty()) return etat.file();
    std::unordered_set<std::string_view> attente;
    for (const auto& c : etat.enAttente) {
        if (const auto* m = std::get_if<AnnulationMutation>(&c.annulation)) attente.insert(m->op);
    }
    FileMutations liste;
    for (const auto& mutation : etat.file()) {
        if (!attente.contains(vueTexte(*mutation, "op_uuid"))) liste.push_back(mutation);
    }
    return liste;
}
}  // namespace

DocumentAvecFile tirer(EtatService& etat, std::int64_t maintenant) {
    FileMutations prises = ecrites(etat);
    // Equal sizes mean nothing was held back, so the whole queue can be handed over at once
    // instead of being filtered.
    if (prises.size() == etat.file().size()) {
        prises = etat.viderFile();
    } else {
        std::vector<std::string> ops;
        for (const auto& mutation : prises) ops.push_back(texte(*mutation, "op_uuid"));
        etat.retirerDeLaFile(ops);
    }
    // Built before the maps are cleared, because documentTire sends the lists only if the maps are
    // not empty.
    auto document = documentTire(etat, std::move(prises), maintenant);
    // The same test as in documentTire: lists held back there keep their pending entries for the
    // next pull.
    if (comptesEcrits(etat)) {
        etat.identifiants_maj = json::object();
        etat.statuts_invitations = json::object();
    }
    return document;
}

Acquittement lireAcquittement(std::string_view texte) {
    Acquittement a;
    // Parsing without exceptions gives a discarded value on bad JSON, which is not an object, so
    // the acknowledgement comes back empty.
    const json document = json::parse(texte, nullptr, false);
    if (!document.is_object()) return a;
    if (auto it = document.find("op_uuids"); it != document.end() && it->is_array()) {
        for (const auto& op : *it) {
            if (op.is_string() && !op.get_ref<const std::string&>().empty()) {
                a.operations.push_back(op.get<std::string>());
            }
        }
    }
    a.comptes = estVrai(document, "comptes");
    a.invitations = estVrai(document, "invitations");
    return a;
}

std::optional<EntreeAcquittement> acquitter(EtatService& etat, const Acquittement& acquittement) {
    EntreeAcquittement entree;
    for (const auto& op : acquittement.operations) {
        // Operations no longer queued are ignored, so an acknowledgement received twice, with no
        // pull in between, returns nullopt the second time.
        if (etat.enFile(op)) entree.retirees.push_back(op);
    }
    if (acquittement.comptes && !etat.identifiants_remis.empty()) {
        entree.identifiants = std::exchange(etat.identifiants_remis, json::object());
    }
    if (acquittement.invitations && !etat.statuts_remis.empty()) {
        entree.statuts = std::exchange(etat.statuts_remis, json::object());
    }
    if (entree.retirees.empty() && entree.identifiants.empty() && entree.statuts.empty()) {
        return std::nullopt;
    }
    // The live state is changed by the same function that replays the journal, so the entry
    // returned here reproduces the effect after a restart.
    rejouer(etat, entree);
    return entree;
}

DocumentAvecFile tirerSansRetirer(EtatService& etat, std::int64_t maintenant) {
    auto document = documentTire(etat, ecrites(etat), maintenant);
    if (comptesEcrits(etat)) {
        // Copies, not references: rejouer later compares them with the live maps to spare the
        // values changed since this pull.
        etat.identifiants_remis = etat.identifiants_maj;
        etat.statuts_remis = etat.statuts_invitations;
    } else {
        // No list was handed out this time, so copies from an earlier pull must not be cleared by
        // this one's acknowledgement.
        etat.identifiants_remis = json::object();
        etat.statuts_remis = json::object();
    }
    return document;
}

void revoquerParJeton(EtatService& etat, std::string_view jeton) {
    // texte() gives an empty string for a session without a token, so an empty argument would
    // revoke those.
    if (jeton.empty()) return;
    for (auto& session : etat.sessions) {
        if (session.is_object() && texte(session, "token") == jeton) session["revoquee"] = true;
    }
}

json statut(const EtatService& etat, bool actif, std::int64_t maintenant, const json& stockage) {
    return {
        {"actif", actif},
        {"ip", etat.adresse},
        {"port", etat.port},
        {"url_base",
         actif ? "http://" + etat.adresse + ":" + std::to_string(etat.port) : std::string()},
        {"sessions", sessionsActives(etat, maintenant)},
        {"revision", etat.revision},
        {"stockage", stockage},
        {"port_precedent", etat.port_precedent > 0 ? json(etat.port_precedent) : json(nullptr)},
    };
}

}  // namespace lan
