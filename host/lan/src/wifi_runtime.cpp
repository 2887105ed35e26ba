/*
 * Ties the state in memory to its journal on disk and to the HTTP service. A change goes through
 * consigner, which queues it for writing and keeps its undo in etat.enAttente, and attendreDurable
 * waits for the write. When a write fails, the thread running reprendreStockage undoes the failed
 * changes, then writes images of the whole state until one succeeds. The state is guarded by
 * verrou, which only that thread takes here: callers of the other methods that touch etat must
 * hold it themselves.
 */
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

// The origin is arbitrary, so only the difference between two readings means something.
std::int64_t horlogeMonotone() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<std::filesystem::path> OptionsRuntime::dossierParDefaut() {
    return dossierDonneesParDefaut();
}

// Members are built in the order the class declares them. options_ has to come before the anchors,
// pages_ and journal_, which read it, and after ecritures, which reads the parameter before it is
// moved. filReprise_ has to come last, as its thread uses the others at once.
WifiRuntime::WifiRuntime(OptionsRuntime options)
    : ecritures(options.octetsEcritsParMinute),
      options_(std::move(options)),
      ancreMur_(maintenantMur()),
      ancreMonotone_(options_.monotone ? options_.monotone() : horlogeMonotone()),
      pages_(std::make_shared<const Pages>(options_.pagesEmbarquees, options_.dossierPages)),
      journal_(options_.avantSynchro, options_.journalMinimal, options_.pendantImage,
               options_.ecrivain,
               [this] {
                   {
                       // Only a flag is raised here; undoing needs verrou and is left to
                       // filReprise_. Setting it under the lock keeps the wake-up from being
                       // missed.
                       const std::lock_guard garde(verrouReprise_);
                       echecSignale_ = true;
                   }
                   reprise_.notify_one();
               }),
      filReprise_([this] { reprendreStockage(); }) {}

// The service goes first, while all it refers to still exists. The thread is then joined before
// the members it uses are destroyed.
WifiRuntime::~WifiRuntime() {
    actif = false;
    service_.reset();
    {
        const std::lock_guard garde(verrouReprise_);
        arretReprise_ = true;
    }
    reprise_.notify_one();
    filReprise_.join();
}

// verrouReprise_ covers the two flags only and is released before verrou is taken, so the two
// locks are never held together here.
void WifiRuntime::reprendreStockage() {
    std::unique_lock garde(verrouReprise_);
    while (true) {
        reprise_.wait(garde, [&] { return arretReprise_ || echecSignale_; });
        if (arretReprise_) return;
        echecSignale_ = false;
        garde.unlock();
        {
            // The state goes back to what the disk holds, newest change first.
            const std::lock_guard verrouEtat(verrou);
            // If 6 and 7 failed among 5, 6 and 7, then 7 is undone, then 6, and the loop stops at
            // 5. Each undo thus finds the state its own change had left.
            while (!etat.enAttente.empty() && journal_.echouee(etat.enAttente.back().sequence)) {
                annuler(etat, etat.enAttente.back().annulation);
                etat.enAttente.pop_back();
            }
            journal_.echecTraite();
        }
        while (journal_.enErreur()) {
            std::uint64_t image = 0;
            {
                const std::lock_guard verrouEtat(verrou);
                image = lancerImage();
            }
            if (image == 0) break;  // no file to write
            // The wait is made without verrou, so the state stays usable while the disk is slow.
            journal_.attendreImage(image);
            if (!journal_.enErreur()) break;
            garde.lock();
            // The pause between two tries ends early when the destructor asks for a stop. A
            // failure signalled meanwhile keeps its flag and is handled by the next turn of the
            // outer loop.
            const bool arret =
                reprise_.wait_for(garde, options_.repriseStockage, [&] { return arretReprise_; });
            garde.unlock();
            if (arret) return;
        }
        garde.lock();
    }
}

std::int64_t WifiRuntime::maintenantMur() const {
    const std::int64_t ms = options_.horloge ? options_.horloge() : horlogeSysteme();
    return ms < 0 ? 0 : ms;
}

// Advances with the monotonic clock from the wall time read at construction, so setting the system
// clock does not move it. Anchors of 10000 and 500 with a reading of 800 give 10300.
std::int64_t WifiRuntime::maintenant() const {
    const std::int64_t monotone = options_.monotone ? options_.monotone() : horlogeMonotone();
    const std::int64_t ms = ancreMur_ + (monotone - ancreMonotone_);
    return ms < 0 ? 0 : ms;
}

// The path depends on the package identifier in the state, so it can change while running; this is
// why writers compare it with the journal's current file. No value means nothing is stored.
std::optional<std::filesystem::path> WifiRuntime::cheminFichierEtat() const {
    if (!options_.dossierDonnees) return std::nullopt;
    return lan::cheminFichierEtat(*options_.dossierDonnees, etat.identifiant_paquet);
}

void WifiRuntime::chargerFichierEtat() {
    const auto chemin = cheminFichierEtat();
    if (!chemin) return;
    // What is still being written belongs to what is read back.
    journal_.attendreFinDeTour(journal_.derniereSequence());
    auto document = lireFichierEtat(*chemin);
    if (!document || !document->is_object()) {
        // Kept for whoever wants to look into it; the service goes on with what its logs give.
        document.reset();
        if (auto copie = mettreDeCoteIllisible(*chemin, maintenantMur()); !copie.empty()) {
            copieIllisible_ = std::move(copie);
        }
    }
    const auto entrees = lireJournaux(*chemin);
    // The journal is opened even so, which gives later changes a file to go to.
    if (!document && entrees.empty()) {  // missing or unreadable: nothing changes
        journal_.ouvrir(*chemin, 0);
        return;
    }
    // The state is now what the disk holds: nothing left to undo should a write have failed.
    etat.enAttente.clear();
    const std::uint64_t sequence =
        restaurerFichier(etat, document.value_or(json()), entrees, maintenant());
    journal_.ouvrir(*chemin, sequence);
}

// verrou must be held, as etat is read here. The sequence is known only when the journal calls the
// function back, hence the late assignment. 0 means there is no file to write.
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

// Changes already on disk need no undo. The queue is in sequence order: with 4, 5 and 6 waiting
// and 5 written, only 6 stays.
void WifiRuntime::oublierEcrits() {
    if (etat.enAttente.empty()) return;
    const std::uint64_t ecrites = journal_.ecritesJusqua();
    while (!etat.enAttente.empty() && etat.enAttente.front().sequence <= ecrites) {
        etat.enAttente.pop_front();
    }
}

json WifiRuntime::etatStockage() const {
    const bool ok = !journal_.enErreur();
    return {{"ok", ok},
            {"erreur", ok ? "" : std::string(kMessageEnregistrementImpossible)},
            {"fichier_illisible", copieIllisible_}};
}

// The change is already applied to etat when this is called, which is why a refusal undoes it.
// Returns 0 without storage, kRefusee after a refusal, otherwise the number to give to
// attendreDurable.
std::uint64_t WifiRuntime::consigner(Changement changement, std::optional<Annulation> annulation) {
    const auto chemin = cheminFichierEtat();
    if (!chemin) return 0;
    if (journal_.fichierEtat() != chemin) journal_.ouvrir(*chemin, 0);
    oublierEcrits();
    json ligne = enJson(std::move(changement));
    ligne["revision"] = etat.revision;
    const std::uint64_t sequence = journal_.ajouter(std::move(ligne));
    if (sequence == kRefusee) {
        if (annulation) annuler(etat, *annulation);
        return sequence;
    }
    // The write may fail before this line is reached. With verrou held by the caller, the recovery
    // thread cannot look at the queue until the undo is in it.
    if (annulation) etat.enAttente.push_back({sequence, std::move(*annulation)});
    // Now and then the whole state replaces the logs, so reading back stays short; the size
    // that triggers it grows with the state, which keeps the cost per change flat.
    if (journal_.imageUtile()) lancerImage();
    return sequence;
}

bool WifiRuntime::attendreDurable(std::uint64_t sequence) {
    return journal_.attendre(sequence);
}

// The new pages are built outside the lock, so readers wait only for the pointer swap. Those
// holding the old pages keep them alive until they let go.
void WifiRuntime::definirPagesEmbarquees(SourcePages source) {
    auto pages = std::make_shared<const Pages>(std::move(source), options_.dossierPages);
    const std::lock_guard garde(verrouPages_);
    pages_ = std::move(pages);
}

std::shared_ptr<const Pages> WifiRuntime::pages() const {
    const std::lock_guard garde(verrouPages_);
    return pages_;
}

// Created on first use and without a lock, so two threads must not make the first call together.
ServiceHttp& WifiRuntime::service() {
    if (!service_) service_ = std::make_unique<ServiceHttp>(*this);
    return *service_;
}

}  // namespace lan
