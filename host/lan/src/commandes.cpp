#include "lan/commandes.hpp"

#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <variant>

#include "lan/lecture_snapshot.hpp"
#include "lan/memoire.hpp"
#include "lan/publication.hpp"
#include "lan/reponse.hpp"
#include "lan/routes.hpp"
#include "lan/service_http.hpp"
#include "lan/wifi_runtime.hpp"

namespace lan {

namespace {

using json = nlohmann::json;

// A pull this large made (and its publication will make) allocations worth handing back.
constexpr std::size_t kTirageNotable = 1000;

std::optional<std::string> argumentTexte(const json& arguments, std::string_view cle) {
    if (!arguments.is_object()) return std::nullopt;
    const auto it = arguments.find(cle);
    if (it == arguments.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

ResultatCommande argumentInvalide(std::string_view cle) {
    return ResultatCommande::echec("Argument invalide : " + std::string(cle));
}

// Not JSON, or nested too deeply to be written back: the error text of the JSON reader.
std::variant<json, std::string> lireSnapshot(const std::string& texte) {
    return lireSnapshotJson(texte);
}

// What a publish replaced is freed on a thread of its own once the swap is done: tens of thousands
// of records take about as long to free as to read, and the page waits for the answer.
void libererAPart(json remplaces) {
    if (remplaces.empty()) return;
    try {
        std::thread([ancien = std::move(remplaces)]() mutable { ancien = nullptr; }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: freed here, the publish having succeeded all the same.
    }
}

}  // namespace

ResultatCommande demarrerServeurWifi(WifiRuntime& runtime, const json& arguments) {
    const auto port =
        arguments.is_object() && arguments.contains("port") && arguments["port"].is_number_integer()
            ? arguments["port"].get<std::int64_t>()
            : -1;
    if (port < 0 || port > 65'535) return argumentInvalide("port");
    const auto snapshotJson = argumentTexte(arguments, "snapshotJson");
    if (!snapshotJson) return argumentInvalide("snapshotJson");

    const std::lock_guard demarrage(runtime.verrouDemarrage());
    if (auto snapshot = lireSnapshot(*snapshotJson); std::holds_alternative<json>(snapshot)) {
        json remplaces;  // freed after the lock
        const std::lock_guard verrou(runtime.verrou);
        remplaces = appliquerSnapshot(runtime.etat, std::move(std::get<json>(snapshot)));
        runtime.chargerFichierEtat();
    }
    if (!runtime.actif.load()) {
        int dernier = 0;
        {
            const std::lock_guard verrou(runtime.verrou);
            dernier = runtime.etat.dernier_port;
        }
        const auto ouvert = runtime.service().ouvrir(static_cast<std::uint16_t>(port),
                                                     static_cast<std::uint16_t>(dernier));
        if (const auto* erreur = std::get_if<std::string>(&ouvert)) {
            return ResultatCommande::echec(*erreur);
        }
        const std::string adresse = adresseLan();
        {
            const std::lock_guard verrou(runtime.verrou);
            const int pris = std::get<std::uint16_t>(ouvert);
            runtime.etat.adresse = adresse;
            runtime.etat.port = pris;
            runtime.etat.port_precedent = dernier > 0 && dernier != pris ? dernier : 0;
            if (runtime.etat.dernier_port != pris) {
                runtime.etat.dernier_port = pris;
                runtime.sauvegarderFichierEtat();
            }
        }
        runtime.actif = true;
        runtime.service().accepter();
    }
    const std::lock_guard verrou(runtime.verrou);
    return ResultatCommande::texte(ecrireJson(
        statut(runtime.etat, runtime.actif.load(), runtime.maintenant(), runtime.etatStockage())));
}

ResultatCommande arreterServeurWifi(WifiRuntime& runtime, const json&) {
    const std::lock_guard demarrage(runtime.verrouDemarrage());
    runtime.actif = false;
    runtime.service().fermer();
    return ResultatCommande::rien();
}

ResultatCommande etatServeurWifi(WifiRuntime& runtime, const json&) {
    const std::lock_guard verrou(runtime.verrou);
    return ResultatCommande::texte(ecrireJson(
        statut(runtime.etat, runtime.actif.load(), runtime.maintenant(), runtime.etatStockage())));
}

namespace {

// The published copy moves into the state, and what it replaces is freed after the lock:
// collaborators wait only for the swap.
ResultatCommande publier(WifiRuntime& runtime, json snapshot) {
    json remplaces;
    std::int64_t revision = 0;
    {
        const std::lock_guard verrou(runtime.verrou);
        remplaces = appliquerSnapshot(runtime.etat, std::move(snapshot));
        revision = runtime.etat.revision;
    }
    libererAPart(std::move(remplaces));
    return ResultatCommande::texte(ecrireJson({{"ok", true}, {"revision", revision}}));
}

}  // namespace

ResultatCommande majSnapshotWifi(WifiRuntime& runtime, const json& arguments) {
    const auto snapshotJson = argumentTexte(arguments, "snapshotJson");
    if (!snapshotJson) return argumentInvalide("snapshotJson");
    auto snapshot = lireSnapshot(*snapshotJson);
    if (const auto* erreur = std::get_if<std::string>(&snapshot)) {
        return ResultatCommande::echec("Snapshot JSON invalide : " + *erreur);
    }
    return publier(runtime, std::move(std::get<json>(snapshot)));
}

ResultatCommande ouvrirPublicationWifi(WifiRuntime& runtime, const json& arguments) {
    const auto tables = argumentTexte(arguments, "tables");
    if (!tables) return argumentInvalide("tables");
    auto ouverte = runtime.publication.ouvrir(*tables);
    if (auto* erreur = std::get_if<std::string>(&ouverte)) return ResultatCommande::echec(*erreur);
    return ResultatCommande::texte(
        ecrireJson({{"publication", std::get<IdPublication>(ouverte).id}}));
}

ResultatCommande ajouterPartieWifi(WifiRuntime& runtime, const json& arguments) {
    const auto publication = argumentTexte(arguments, "publication");
    if (!publication) return argumentInvalide("publication");
    const auto table = argumentTexte(arguments, "table");
    const auto texte = arguments.is_object() ? arguments.find("texte") : arguments.end();
    if (!table || texte == arguments.end() || !texte->is_string()) {
        runtime.publication.abandonner(*publication);
        return argumentInvalide(table ? "texte" : "table");
    }
    if (auto erreur =
            runtime.publication.ajouter(*publication, *table, texte->get_ref<const std::string&>()))
        return ResultatCommande::echec(std::move(*erreur));
    return ResultatCommande::rien();
}

ResultatCommande terminerPublicationWifi(WifiRuntime& runtime, const json& arguments) {
    const auto publication = argumentTexte(arguments, "publication");
    if (!publication) return argumentInvalide("publication");
    const auto snapshotJson = argumentTexte(arguments, "snapshotJson");
    if (!snapshotJson) {
        runtime.publication.abandonner(*publication);
        return argumentInvalide("snapshotJson");
    }
    auto tables = runtime.publication.terminer(*publication);
    if (auto* erreur = std::get_if<std::string>(&tables)) return ResultatCommande::echec(*erreur);
    auto snapshot = lireSnapshot(*snapshotJson);
    if (const auto* erreur = std::get_if<std::string>(&snapshot)) {
        return ResultatCommande::echec("Snapshot JSON invalide : " + *erreur);
    }
    json& tete = std::get<json>(snapshot);
    // The tables are the parts: the rest of the snapshot names none of its own.
    if (!tete.is_object() || tete.contains("tables"))
        return ResultatCommande::echec(texteTetePublicationInvalide());
    tete["tables"] = std::move(std::get<json>(tables));
    return publier(runtime, std::move(tete));
}

ResultatCommande abandonnerPublicationWifi(WifiRuntime& runtime, const json& arguments) {
    if (const auto publication = argumentTexte(arguments, "publication"))
        runtime.publication.abandonner(*publication);
    return ResultatCommande::rien();
}

ResultatCommande tirerMutationsWifi(WifiRuntime& runtime, const json& arguments) {
    // The owner's page pulls every 2 s: what the last large pull and publication freed goes
    // back to the system now.
    memoire::auRepos();
    // Made under the lock, written out after it: the changes are shared with the queue.
    DocumentAvecFile document;
    std::uint64_t sequence = 0;
    // An optional key: a page that acknowledges what it committed gets what it has not, again.
    if (const auto texteAcquittement = argumentTexte(arguments, "acquittement")) {
        const Acquittement acquittement = lireAcquittement(*texteAcquittement);
        {
            const std::lock_guard verrou(runtime.verrou);
            runtime.oublierEcrits();
            const auto entree = acquitter(runtime.etat, acquittement);
            document = tirerSansRetirer(runtime.etat, runtime.maintenant());
            document.document["stockage"] = runtime.etatStockage();
            if (entree) sequence = runtime.consigner(*entree);
        }
        // Not undone should it fail: what the page committed stays dropped, and reaches the
        // disk with the next whole image.
        runtime.attendreDurable(sequence);
        return ResultatCommande::texte(document.texte());
    }
    {
        const std::lock_guard verrou(runtime.verrou);
        runtime.oublierEcrits();
        document = tirer(runtime.etat, runtime.maintenant());
        document.document["stockage"] = runtime.etatStockage();
        // The queue now lives in the owner's page: the files must not hand it out again.
        EntreeTirage entree;
        for (const auto& mutation : document.mutations) {
            entree.retirees.push_back(mutation->value("op_uuid", ""));
        }
        entree.comptes = !document.document["comptes_maj"].is_null();
        entree.invitations = !document.document["invitations_maj"].is_null();
        if (!entree.retirees.empty() || entree.comptes || entree.invitations) {
            sequence = runtime.consigner(entree);
        }
    }
    runtime.attendreDurable(sequence);
    if (document.mutations.size() >= kTirageNotable) memoire::signaler();
    return ResultatCommande::texte(document.texte());
}

ResultatCommande revoquerSessionWifi(WifiRuntime& runtime, const json& arguments) {
    const std::string jeton = argumentTexte(arguments, "token").value_or("");
    std::uint64_t sequence = 0;
    {
        const std::lock_guard verrou(runtime.verrou);
        revoquerParJeton(runtime.etat, jeton);
        sequence = runtime.consigner(EntreeRevocation{jeton});
    }
    // Answered once the revocation would survive a power cut.
    runtime.attendreDurable(sequence);
    return ResultatCommande::rien();
}

}  // namespace lan
