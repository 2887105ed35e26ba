#include "lan/wifi_runtime.hpp"

#include "lan/fichier_etat.hpp"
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
    : ecritures(options.octetsEcritsParMinute),
      options_(std::move(options)),
      pages_(std::make_shared<const Pages>(options_.pagesEmbarquees, options_.dossierPages)),
      journal_(options_.avantSynchro, options_.journalMinimal, options_.pendantImage) {}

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
    // What is still being written belongs to what is read back.
    journal_.attendre(journal_.derniereSequence());
    const auto document = lireFichierEtat(*chemin);
    const auto entrees = lireJournaux(*chemin);
    if (!document && entrees.empty()) {  // missing or unreadable: nothing changes
        journal_.ouvrir(*chemin, 0);
        return;
    }
    const std::uint64_t sequence =
        restaurerFichier(etat, document.value_or(json()), entrees, maintenant());
    journal_.ouvrir(*chemin, sequence);
}

std::uint64_t WifiRuntime::lancerImage() {
    // Copies of the small parts and the queue's shared changes: the text is made on the image
    // thread, after the lock.
    return journal_.remplacerParImage(
        [document = documentFichier(etat, maintenant())](std::uint64_t sequence) mutable {
            document.document["sequence"] = sequence;
            return document.texte();
        });
}

void WifiRuntime::sauvegarderFichierEtat() {
    const auto chemin = cheminFichierEtat();
    if (!chemin) return;
    if (journal_.fichierEtat() != chemin) journal_.ouvrir(*chemin, 0);
    journal_.attendreImage(lancerImage());
}

std::uint64_t WifiRuntime::consigner(json entree) {
    const auto chemin = cheminFichierEtat();
    if (!chemin) return 0;
    if (journal_.fichierEtat() != chemin) journal_.ouvrir(*chemin, 0);
    entree["revision"] = etat.revision;
    const std::uint64_t sequence = journal_.ajouter(std::move(entree));
    // Now and then the whole state replaces the logs, so reading back stays short; the size
    // that triggers it grows with the state, which keeps the cost per change flat.
    if (journal_.imageUtile()) lancerImage();
    return sequence;
}

void WifiRuntime::attendreDurable(std::uint64_t sequence) {
    journal_.attendre(sequence);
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
