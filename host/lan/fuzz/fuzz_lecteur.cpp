// Fuzz target for the request reader and the route dispatch behind it. The first byte picks
// the size of the pieces the bytes arrive in; reading them whole must give the same request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lan/routes.hpp"
#include "lan/sessions.hpp"
#include "lan/wifi_runtime.hpp"

namespace {

// Reads one input twice, whole and in pieces, aborts if the two readings differ, then sends a
// complete request through the routes and checks the head of the answer. Reading stops at the
// first state other than EnCours; if the bytes run out first, finDeFlux decides. The runtime is
// built once and shared by all inputs, so its state is reset to etatInitial before a request is
// dispatched.
lan::EtatLecture lire(lan::LecteurRequete& lecteur, std::string_view octets, std::size_t morceau) {
    lan::EtatLecture etat = lan::EtatLecture::EnCours;
    for (std::size_t i = 0; i < octets.size() && etat == lan::EtatLecture::EnCours; i += morceau) {
        etat = lecteur.alimenter(octets.substr(i, morceau));
    }
    return etat == lan::EtatLecture::EnCours ? lecteur.finDeFlux() : etat;
}

// The clock is fixed at the time etatInitial gives its session, so that session has been idle for
// 0 ms on every run.
lan::WifiRuntime& runtime() {
    static lan::WifiRuntime instance([] {
        lan::OptionsRuntime options;
        options.dossierDonnees = std::nullopt;
        options.dossierPages.clear();
        options.horloge = [] { return std::int64_t{1'772'359'200'000}; };
        options.pagesEmbarquees = [](std::string_view chemin) -> std::optional<std::string> {
            if (chemin == "index.html") return "<html><head></head></html>";
            return std::nullopt;
        };
        return options;
    }());
    return instance;
}

// Parsed once, then copied for each dispatched request. The session token is 64 letters "a", which
// an input can carry; the invitation expired at 1 ms, long before the fixed clock.
const lan::EtatService& etatInitial() {
    static const lan::EtatService etat = [] {
        lan::EtatService e;
        lan::appliquerSnapshot(
            e,
            nlohmann::json::parse(R"({"comptes":[{"id":"c","identifiant":"a","role":"gestionnaire",
                "pin_hash_hex":"p","actif":true,"premier_acces":true}],
                "invitations":[{"code":"123456","collaborateur_id":"c","expire_le_ms":1}],
                "tables":{"ventes_quincaillerie":[{"id":"x","version_enregistrement":2}]}})"));
        lan::creerSession(e, e.comptes[0], std::string(64, 'a'), "f", 1'772'359'200'000);
        return e;
    }();
    return etat;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    if (taille == 0) return 0;
    // From 1 to 64, never 0, which would keep lire from advancing: a first byte of 200 gives 9.
    const std::size_t morceau = 1 + donnees[0] % 64;
    const std::string_view octets(reinterpret_cast<const char*>(donnees + 1), taille - 1);

    lan::LecteurRequete entier;
    lan::LecteurRequete decoupe;
    const auto etat = lire(entier, octets, octets.size() + 1);
    if (lire(decoupe, octets, morceau) != etat) std::abort();
    if (etat != lan::EtatLecture::Complete) return 0;
    const auto& a = entier.requete();
    const auto& b = decoupe.requete();
    // The last two conditions hold for a single reading: the body stays within kCorpsMax, and a
    // refused request keeps no body.
    if (a.methode != b.methode || a.chemin != b.chemin || a.requete != b.requete ||
        a.jeton != b.jeton || a.corps != b.corps || a.refus != b.refus ||
        a.typeContenu != b.typeContenu || a.hote != b.hote || a.appareil != b.appareil ||
        a.corps.size() > lan::LecteurRequete::kCorpsMax || (a.refus != 0 && !a.corps.empty())) {
        std::abort();
    }

    auto& service = runtime();
    {
        const std::lock_guard verrou(service.verrou);
        service.etat = etatInitial();
    }
    const lan::Reponse reponse = lan::traiterRequete(service, a);
    if (reponse.tete().find("\r\n\r\n") == std::string::npos) std::abort();
    return 0;
}
