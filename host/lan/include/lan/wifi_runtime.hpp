// The host's one LAN service object: an atomic running flag and the service state behind one
// lock, plus what the service needs from its surroundings (clock, data folder, page files).
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "lan/budget_ecriture.hpp"
#include "lan/etat_service.hpp"
#include "lan/journal.hpp"
#include "lan/limiteur.hpp"
#include "lan/pages.hpp"
#include "lan/publication.hpp"

namespace lan {

class ServiceHttp;

// Milliseconds since 1970 (never negative).
using Horloge = std::function<std::int64_t()>;
std::int64_t horlogeSysteme();

struct OptionsRuntime {
    Horloge horloge = horlogeSysteme;
    // Where wifi_state.json goes; nothing = the state is neither loaded nor saved.
    std::optional<std::filesystem::path> dossierDonnees = dossierParDefaut();
    SourcePages pagesEmbarquees;
    // Page files on disk, looked up after the packaged ones: only in a development build (the
    // page being rebuilt beside the working folder); an installed host serves only its own.
#ifdef FERROLIA_LAN_PAGES_DISQUE
    std::filesystem::path dossierPages = "../dist";
#else
    std::filesystem::path dossierPages;
#endif
    // A flood of connections must not exhaust threads or memory.
    // At the cap, the connection that has been reading longest makes room for the new one.
    std::size_t connexionsMax = 1024;
    std::chrono::milliseconds delaiLectureEcriture{5000};
    // Whatever its pace, a request's head must arrive within this time, and its body within
    // this time again plus one second per 64 KiB announced.
    std::chrono::milliseconds delaiTete{10'000};
    // Bytes of unfinished bodies held across all connections; beyond, the oldest go.
    std::size_t corpsEnAttenteMax = 32 * 1024 * 1024;
    // Bytes of changes one session may send per minute (429 beyond).
    std::size_t octetsEcritsParMinute = BudgetEcriture::kOctetsParMinute;
    // Bytes of answers being sent that are theirs alone; beyond, the oldest go.
    std::size_t reponsesEnAttenteMax = 64 * 1024 * 1024;
    // Runs before each sync of the state's log (tests hold the sync back).
    std::function<void()> avantSynchro;
    // The log's size before the whole state is written again (see JournalEtat).
    std::size_t journalMinimal = JournalEtat::kJournalMinimal;
    // Runs on the image thread at each step of an image (tests stop there).
    std::function<void(PhaseImage)> pendantImage;

    static std::optional<std::filesystem::path> dossierParDefaut();
};

class WifiRuntime {
  public:
    explicit WifiRuntime(OptionsRuntime options = {});
    ~WifiRuntime();
    WifiRuntime(const WifiRuntime&) = delete;
    WifiRuntime& operator=(const WifiRuntime&) = delete;

    std::atomic<bool> actif{false};
    std::mutex verrou;
    EtatService etat;               // guarded by `verrou`
    LimiteurTentatives tentatives;  // sign-in and join attempts, guarded by `verrou`
    // Failures per identifier from every source: slows unknown devices down, never known ones.
    LimiteurTentatives tentativesIdentifiants{LimiteurTentatives::kEchecsIdentifiant};
    BudgetEcriture ecritures;          // bytes of changes per session, guarded by `verrou`
                                       // (set from the options by the constructor)
    PublicationEnParties publication;  // a publication under way (its own lock, never `verrou`)

    std::int64_t maintenant() const;

    // With `verrou` held. Failures are ignored: the service goes on with its memory state.
    void chargerFichierEtat();
    std::optional<std::filesystem::path> cheminFichierEtat() const;

    // With `verrou` held: records one change of the state (an entry of the log, see
    // `rejouerEntree`) and gives the number to wait for before the change may be acknowledged;
    // 0 when the state is not kept on disk.
    std::uint64_t consigner(json entree);

    // With `verrou` held: writes the whole state now and returns once it is on disk.
    void sauvegarderFichierEtat();

    // Without `verrou`: returns once the changes up to `sequence` are on disk.
    void attendreDurable(std::uint64_t sequence);
    JournalEtat& journal() { return journal_; }

    // The desktop host hands over its packaged page files before starting the service.
    void definirPagesEmbarquees(SourcePages source);
    std::shared_ptr<const Pages> pages() const;

    const OptionsRuntime& options() const { return options_; }

    // The network side, created on the first start; also serialises start and stop.
    ServiceHttp& service();
    std::mutex& verrouDemarrage() { return verrouDemarrage_; }

  private:
    // With `verrou` held: starts writing the whole state; gives its number for attendreImage.
    std::uint64_t lancerImage();

    OptionsRuntime options_;
    mutable std::mutex verrouPages_;
    std::shared_ptr<const Pages> pages_;
    std::mutex verrouDemarrage_;
    JournalEtat journal_;
    std::unique_ptr<ServiceHttp> service_;  // last: stopped before the state goes away
};

}  // namespace lan
