/*
 * Takes one parsed HTTP request and builds its answer: a call to the Wi-Fi API, or a page of the
 * site. traiterRequete filters the request, then picks a handler by method and path; the handlers
 * here lock the runtime's state for as long as they touch it. A write goes from muter to
 * enregistrer or supprimer, and both finish in accepter, which queues the change, raises the
 * revision and logs it. The log's sequence number travels back in durableJusqua, and the
 * connection holds the answer until that entry is on disk.
 */
#include "lan/routes.hpp"

#include <algorithm>
#include <utility>

#include "lan/hote.hpp"
#include "lan/sessions.hpp"
#include "lan/texte.hpp"
#include "lan/wifi_runtime.hpp"
#include "routes_internes.hpp"

namespace lan {

namespace {

// Answers without a session, so a device can read it before signing in. It must therefore carry
// nothing but the names, the versions and the revision.
Reponse info(WifiRuntime& runtime) {
    const std::lock_guard verrou(runtime.verrou);
    const auto& etat = runtime.etat;
    // A missing or non-string name falls back to a fixed label, so structure_nom is a string in
    // every answer.
    const auto nom = etat.structure.find("nomOrganisme");
    json corps = {
        {"ok", true},
        {"mode_principal", true},
        {"app_nom", etat.app_nom},
        {"app_version", etat.app_version},
        {"structure_nom", nom != etat.structure.end() && nom->is_string()
                              ? nom->get<std::string>()
                              : std::string("Mon Entreprise")},
        {"revision", etat.revision},
    };
    // Said once the owner's page has published it (older pages do not).
    if (!etat.identifiant_installation.empty()) {
        corps["identifiant_installation"] = etat.identifiant_installation;
    }
    return reponseJson(200, corps);
}

// Builds the answer in two parts: a small head made for this account, left open just after
// "tables":, and a shared end that completes the JSON. The two must stay in this order to form one
// valid document.
Reponse snapshot(WifiRuntime& runtime, const Requete& requete) {
    std::string debut;
    std::shared_ptr<FinSnapshot> fin;
    {
        // The head and the end are taken under the same lock, so the revision in the head matches
        // the tables in the end. verification.compte is also read inside this block, while the
        // state cannot change.
        const std::lock_guard verrou(runtime.verrou);
        auto& etat = runtime.etat;
        const auto verification = verifierSession(etat, requete.jeton, runtime.maintenant());
        if (!verification.refus.empty()) return reponseErreur(401, verification.refus);
        const std::string installation =
            etat.identifiant_installation.empty()
                ? std::string()
                : R"(,"identifiant_installation":)" + ecrireJson(etat.identifiant_installation);
        debut = R"({"ok":true,"revision":)" + std::to_string(etat.revision) + installation +
                R"(,"structure":)" + ecrireJson(etat.structure) + R"(,"compte":)" +
                ecrireJson(comptePublic(*verification.compte)) + R"(,"tables":)";
        // Taking a shared_ptr keeps this end alive after the lock is released, even if a write
        // replaces the state's own copy meanwhile.
        fin = etat.finSnapshot();
    }
    // The large end is shared with every other download until the data changes; compressing
    // it (once) happens outside the state lock.
    Reponse r{200, std::string(kTypeJson), {}};
    if (requete.accepteGzip) {
        r.encodage = "gzip";
        r.corps = fin->gzip(debut);
    } else {
        r.ajouter(std::move(debut));
        r.corps.push_back(fin->texte());
    }
    return r;
}

// Records an accepted change: its identifier, the queue, the revision, the log. The answer
// waits for the log.
std::uint64_t accepter(WifiRuntime& runtime, const json& session, json mutation,
                       AnnulationMutation annulation) {
    // Takes no lock of its own: muter already holds runtime.verrou, and the steps below must be
    // seen by others as one change.
    auto& etat = runtime.etat;
    const bool upsert = texte(mutation, "type") == "upsert";
    etat.noterOperation(texte(mutation, "op_uuid"));
    if (upsert) etat.garderDernieresOperations(kOperationsGardees);
    // The session's new activity time is all that changed of it.
    EntreeMutation entree{mutation, texte(session, "token"),
                          session.value("derniere_activite_ms", json()), std::nullopt};
    etat.mettreEnFile(std::move(mutation));
    etat.revision += 1;
    etat.donneesModifiees();
    return runtime.consigner(std::move(entree), std::move(annulation));
}

// Deletes without asking for a version, and does not require the record to be present: an unknown
// id still gets a tombstone, a queued delete and a new revision.
Reponse supprimer(WifiRuntime& runtime, const json& session, const json& mutation,
                  const std::string& table, const std::string& op, const std::string& utilisateur,
                  const std::string& maintenant) {
    auto& etat = runtime.etat;
    const std::string id = texte(mutation, "id");
    if (id.empty()) return reponseErreur(400, "Identifiant à supprimer manquant.");
    // Captured before the record is removed and the tombstone laid, because it must describe the
    // state to go back to if the log entry does not reach the disk.
    auto annulation = annulationMutation(etat, table, id, op);
    // Uses find rather than the index operator, so deleting from a table that holds nothing yet
    // does not create it.
    if (auto it = etat.tables.find(table); it != etat.tables.end() && it->is_array()) {
        etat.fiches.retirer(table, *it, id);
    }
    etat.tombes.poser(
        etat.tombstones,
        {{"table", table}, {"id", id}, {"deleted_at", maintenant}, {"deleted_by", utilisateur}});
    // The queued delete keeps its instant, so that its tombstone can be laid again over a later
    // snapshot or after a restart.
    const auto sequence = accepter(runtime, session,
                                   {{"op_uuid", op},
                                    {"type", "delete"},
                                    {"table", table},
                                    {"id", id},
                                    {"utilisateur", utilisateur},
                                    {"deleted_at", maintenant}},
                                   std::move(annulation));
    // Read after accepter, so the client receives the revision that already includes its own
    // delete.
    Reponse r = reponseJson(200, {{"ok", true}, {"revision", etat.revision}});
    r.durableJusqua = sequence;
    return r;
}

// A version the page can hold exactly: a whole number from 0 to 2^53 - 1.
std::optional<std::int64_t> versionValide(const json& valeur) {
    constexpr double kMaxDouble = static_cast<double>(kVersionMax);
    // Unsigned is tested first because the library's is_number_integer is also true for unsigned
    // values; a huge one must be compared as unsigned, not read as a signed number.
    if (valeur.is_number_unsigned()) {
        const auto v = valeur.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(kVersionMax)) return static_cast<std::int64_t>(v);
    } else if (valeur.is_number_integer()) {
        const auto v = valeur.get<std::int64_t>();
        if (v >= 0 && v <= kVersionMax) return v;
    } else if (valeur.is_number_float()) {
        const double v = valeur.get<double>();
        // The range tests come before the cast, since converting a double outside the range of
        // int64 is undefined; NaN fails the first test. Casting back and comparing rejects
        // fractions.
        if (v >= 0 && v <= kMaxDouble && v == static_cast<double>(static_cast<std::int64_t>(v))) {
            return static_cast<std::int64_t>(v);
        }
    }
    return std::nullopt;
}

// Inserts or replaces one whole record. Every check that can refuse comes before the record is
// stored, so a refused write leaves the stored records as they were. The fields set by the service
// overwrite whatever the client sent under the same names.
Reponse enregistrer(WifiRuntime& runtime, const json& session, const json& mutation,
                    const std::string& table, const std::string& op, const std::string& utilisateur,
                    const std::string& maintenant) {
    auto& etat = runtime.etat;
    const auto itFiche = mutation.find("record");
    if (itFiche == mutation.end() || !itFiche->is_object()) {
        return reponseErreur(400, "Enregistrement manquant.");
    }
    json fiche = *itFiche;
    const std::string id = texte(fiche, "id");
    if (id.empty()) return reponseErreur(400, "Identifiant d'enregistrement manquant.");
    std::optional<std::int64_t> versionBase;
    // A null base_version counts as absent, and then no conflict is looked for; a malformed one is
    // refused rather than ignored.
    if (const auto it = mutation.find("base_version"); it != mutation.end() && !it->is_null()) {
        versionBase = versionValide(*it);
        if (!versionBase) return reponseErreur(400, "Argument invalide : base_version");
    }
    const bool force = estVrai(mutation, "force");

    json& liste = etat.tables[table];
    if (!liste.is_array()) liste = json::array();
    const auto position = etat.fiches.chercher(table, liste, id);
    // Points into the table itself, so it may be used only until poser changes that table further
    // down.
    const json* stockee = position ? &liste[*position] : nullptr;
    std::int64_t version = 1;
    std::string creeLe = maintenant;
    if (stockee != nullptr) {
        const auto v = versionValide(stockee->value("version_enregistrement", json()));
        // A stored record without a usable version counts as version 1, so its next write gives 2.
        const std::int64_t actuelle = v.value_or(1);
        // A base the service never confirmed (beyond the stored version) would pin the record
        // high enough for every later concurrent edit to pass: it is a conflict too.
        if (versionBase && !force && *versionBase != actuelle) {
            return reponseJson(
                409, {{"ok", false},
                      {"conflit", true},
                      {"erreur", "Conflit de version : cette fiche a été modifiée ailleurs."},
                      {"current", *stockee},
                      {"revision", etat.revision}});
        }
        // actuelle is at most kVersionMax, so adding 1 cannot overflow; at the ceiling the version
        // stays there instead of leaving the range versionValide accepts.
        version = std::min(actuelle + 1, kVersionMax);
        // The creation date comes from the stored record, so an edit cannot change it.
        if (auto c = stockee->find("cree_le"); c != stockee->end() && c->is_string()) {
            creeLe = c->get<std::string>();
        }
    }
    fiche["version_enregistrement"] = version;
    fiche["op_uuid"] = op;
    fiche["cree_le"] = creeLe;
    fiche["modifie_le"] = maintenant;
    fiche["est_formation"] = false;
    // Examples are the owner's own records: "Effacer les exemples" must never take a real one.
    fiche["est_exemple"] = false;
    // Must come before poser and retirer, which change the record and the tombstone it has to
    // restore.
    auto annulation = annulationMutation(etat, table, id, op);
    etat.fiches.poser(table, liste, fiche);
    // A record written again after a delete is alive, so its tombstone goes.
    etat.tombes.retirer(etat.tombstones, table, id);
    const auto sequence = accepter(runtime, session,
                                   {{"op_uuid", op},
                                    {"type", "upsert"},
                                    {"table", table},
                                    {"record", fiche},
                                    {"utilisateur", utilisateur}},
                                   std::move(annulation));
    // The record can be moved here because the queued mutation above received its own copy.
    Reponse r =
        reponseJson(200, {{"ok", true}, {"record", std::move(fiche)}, {"revision", etat.revision}});
    r.durableJusqua = sequence;
    return r;
}

// The POST routes only; it serves the content type check in traiterRequete, so a new JSON route
// must be added here as well as to the dispatch.
bool estRouteApi(std::string_view chemin) {
    return chemin == "/api/wifi/rejoindre" || chemin == "/api/wifi/login" ||
           chemin == "/api/wifi/mutate" || chemin == "/api/wifi/logout";
}

bool estTableModule(std::string_view table) {
    return std::find(kTablesModules.begin(), kTablesModules.end(), table) != kTablesModules.end();
}

// Runs the checks shared by both kinds of write, in a fixed order: session, write allowance, role,
// required fields, replay, table. The lock is held to the end, so no other write can slip between
// the version check and the store.
Reponse muter(WifiRuntime& runtime, const Requete& requete) {
    // Parsed before taking the lock, so a large body does not hold up the other requests. An
    // unreadable body becomes an empty object and is refused by the checks below.
    const json mutation = lireCorpsJson(requete.corps);
    const std::lock_guard verrou(runtime.verrou);
    auto& etat = runtime.etat;
    const std::int64_t instant = runtime.maintenant();
    const auto verification = verifierSession(etat, requete.jeton, instant);
    if (!verification.refus.empty()) return reponseErreur(401, verification.refus);
    const json& session = *verification.session;
    // Charged by body size before the content is looked at, so writes refused later and replays
    // use up the allowance too.
    if (const auto attente =
            runtime.ecritures.depenser(requete.jeton, requete.corps.size(), instant)) {
        return reponseErreur(429, "Trop d'écritures pour cette session. Réessayez dans " +
                                      std::to_string(attente) + " secondes.");
    }
    // A session without a readable role is treated as "lecteur".
    const std::string role = session.contains("role") && session["role"].is_string()
                                 ? texte(session, "role")
                                 : "lecteur";
    std::string utilisateur = texte(session, "identifiant");
    if (utilisateur.empty()) utilisateur = "collab";
    const std::string type = texte(mutation, "type");
    const std::string table = texte(mutation, "table");
    const std::string op = texte(mutation, "op_uuid");
    if (const auto refus = refusRole(role, type)) return reponseErreur(403, *refus);
    if (table.empty() || op.empty()) {
        return reponseErreur(400, "Paramètres de mutation incomplets (table/op_uuid).");
    }
    // A client that lost the answer can send the same op_uuid again: it gets a success marked
    // idempotent, and neither the record's version nor the revision moves a second time.
    if (etat.operationAppliquee(op)) {
        return reponseJson(200, {{"ok", true}, {"idempotent", true}, {"revision", etat.revision}});
    }
    // Only business records travel this way: never accounts, settings or the journal.
    if (!estTableModule(table)) return reponseErreur(400, "Table inconnue : " + table);
    // Wall-clock time for the dates kept in records, taken once so that creation and modification
    // dates of a new record are equal.
    const std::string maintenant = instantIso(runtime.maintenantMur());
    if (type == "delete") {
        return supprimer(runtime, session, mutation, table, op, utilisateur, maintenant);
    }
    if (type == "upsert") {
        return enregistrer(runtime, session, mutation, table, op, utilisateur, maintenant);
    }
    return reponseErreur(400, "Type de mutation inconnu.");
}

// Answers 200 whether or not the token matched a session, so signing out twice is harmless to the
// client. An empty token writes nothing to the log.
Reponse deconnexion(WifiRuntime& runtime, const Requete& requete) {
    const std::lock_guard verrou(runtime.verrou);
    revoquerParJeton(runtime.etat, requete.jeton);
    Reponse r = reponseJson(200, {{"ok", true}});
    if (!requete.jeton.empty()) {
        r.durableJusqua = runtime.consigner(EntreeRevocation{requete.jeton});
    }
    return r;
}

}  // namespace

// Scans the raw text once, counting open brackets and skipping those inside strings. With a
// maximum of 2, [[1],[2]] passes because its depth peaks at 2, while [[[ fails at the third
// bracket. It does not check that the text is valid JSON.
bool profondeurAcceptable(std::string_view texte, std::size_t maximum) {
    std::size_t profondeur = 0;
    bool dansChaine = false;
    bool echappe = false;
    for (const char c : texte) {
        if (dansChaine) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string.
            if (echappe) {
                echappe = false;
            } else if (c == '\\') {
                echappe = true;
            } else if (c == '"') {
                dansChaine = false;
            }
        } else if (c == '"') {
            dansChaine = true;
        } else if (c == '[' || c == '{') {
            if (++profondeur > maximum) return false;
        } else if ((c == ']' || c == '}') && profondeur > 0) {
            --profondeur;
        }
    }
    return true;
}

// Gives an object in every case: text that is too deep, malformed or not an object yields an empty
// one, so callers can look up fields without checking and report them as missing.
json lireCorpsJson(std::string_view corps) {
    if (!profondeurAcceptable(corps)) return json::object();
    json valeur = json::parse(corps, nullptr, /*allow_exceptions=*/false);
    return valeur.is_object() ? valeur : json::object();
}

// The order matters: the reader's own refusal first, then the host, then the content type, and
// only then the handlers.
Reponse traiterRequete(WifiRuntime& runtime, const Requete& requete) {
    const std::string& m = requete.methode;
    const std::string& p = requete.chemin;
    if (requete.refus != 0) return reponseTexte(requete.refus, raison(requete.refus));
    // Browsers always send Host; only requests addressed to this machine by one of its own
    // names are answered.
    if (requete.hote && !estHoteAccepte(*requete.hote)) {
        return reponseTexte(421, "Misdirected Request");
    }
    if (m == "OPTIONS") return reponseTexte(204, "");
    // A JSON route takes only JSON: a page of another site cannot send that type without a
    // pre-flight, which is never granted, so it cannot post here at all.
    if (m == "POST" && p != "/api/wifi/logout" && estRouteApi(p) &&
        requete.typeContenu != "application/json") {
        return reponseErreur(415, "Type de contenu attendu : application/json.");
    }
    // A GET path that matches none of these falls through to the page server below.
    if (m == "GET") {
        if (p == "/api/wifi/info") return info(runtime);
        if (p == "/api/wifi/salt") return routes::sel(runtime, requete);
        if (p == "/api/wifi/snapshot") return snapshot(runtime, requete);
    } else if (m == "POST") {
        if (p == "/api/wifi/rejoindre") return routes::rejoindre(runtime, requete);
        if (p == "/api/wifi/login") return routes::connexion(runtime, requete);
        if (p == "/api/wifi/mutate") return muter(runtime, requete);
        if (p == "/api/wifi/logout") return deconnexion(runtime, requete);
    }
    if (m == "GET") return runtime.pages()->servir(p);
    if (m == "HEAD") {
        // Looks the page up as a GET would, so status and headers agree, and only the head is
        // sent. API paths are not dispatched for HEAD.
        Reponse r = runtime.pages()->servir(p);
        r.teteSeulement = true;
        return r;
    }
    return reponseTexte(405, "Method Not Allowed");
}

}  // namespace lan
