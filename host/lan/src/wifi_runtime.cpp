#include "lan/wifi_runtime.hpp"

#include "lan/fichier_etat.hpp"
#include "lan/reponse.hpp"
#include "lan/service_http.hpp"

namespace lan {

std::int64_t horlogeSysteme() {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
    return ms < 0 ? 0 : static_cast<std::int64_t>(ms);
}

std::optional<std::filesystem::path> OptionsRuntime::dossierParDefaut() {
    return dossierDonneesParDefaut();
}

WifiRuntime::WifiRuntime(OptionsRuntime options)
    : options_(std::move(options)),
      pages_(std::make_shared<const Pages>(options_.pagesEmbarquees, options_.dossierPages)) {}

WifiRuntime::~WifiRuntime() {
    actif = false;
    service_.reset();
}

std::int64_t WifiRuntime::maintenant() const {
    const std::int64_t ms = options_.horloge ? options_.horloge() : horlogeSysteme();
    return ms < 0 ? 0 : ms;
}

std::optional<std::filesystem::path> WifiRuntime::cheminFichierEtat() const {
    if (!options_.dossierDonnees) return std::nullopt;
    return lan::cheminFichierEtat(*options_.dossierDonnees, etat.identifiant_paquet);
}

void WifiRuntime::chargerFichierEtat() {
    const auto chemin = cheminFichierEtat();
    if (!chemin) return;
    if (const auto document = lireFichierEtat(*chemin)) {
        restaurerFichier(etat, *document, maintenant());
    }
}

void WifiRuntime::sauvegarderFichierEtat() {
    const auto chemin = cheminFichierEtat();
    if (!chemin) return;
    // A failed write is deliberately ignored: answers never depend on it.
    (void)ecrireFichierAtomique(*chemin, ecrireJson(documentFichier(etat)));
}

void WifiRuntime::definirPagesEmbarquees(SourcePages source) {
    auto pages = std::make_shared<const Pages>(std::move(source), options_.dossierPages);
    const std::lock_guard garde(verrouPages_);
    pages_ = std::move(pages);
}

std::shared_ptr<const Pages> WifiRuntime::pages() const {
    const std::lock_guard garde(verrouPages_);
    return pages_;
}

ServiceHttp& WifiRuntime::service() {
    if (!service_) service_ = std::make_unique<ServiceHttp>(*this);
    return *service_;
}

}  // namespace lan
