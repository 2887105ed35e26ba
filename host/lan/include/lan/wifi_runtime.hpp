// The host's one LAN service object: an atomic running flag and the service state behind one
// lock, plus what the service needs from its surroundings (clock, data folder, page files).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "lan/budget_ecriture.hpp"
#include "lan/etat_service.hpp"
#include "lan/journal.hpp"
#include "lan/limiteur.hpp"
#include "lan/pages.hpp"
#include "lan/publication.hpp"

namespace lan {

class ServiceHttp;

// The answer to a change that could not be written (HTTP 503).
inline constexpr std::string_view kMessageEnregistrementImpossible =
    "Enregistrement impossible sur l'appareil maître (disque plein ?).";

// Milliseconds since 1970 (never negative).
using Horloge = std::function<std::int64_t()>;
std::int64_t horlogeSysteme();
// Milliseconds from an arbitrary start, never going back whatever the system clock does.
std::int64_t horlogeMonotone();

struct OptionsRuntime {
    Horloge horloge = horlogeSysteme;
    Horloge monotone = horlogeMonotone;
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
    // How the state's files are written (tests make them fail).
    EcrivainFichiers ecrivain;
    // After a failed write, how often the whole state is tried again.
    std::chrono::milliseconds repriseStockage{2000};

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

    // The service's time: the system clock read at start-up, moved on by the monotonic clock, so
    // that its durations (sessions, invitations, attempts) hold whatever the system clock does
    // while it runs. Times it keeps and compares (sessions) are in this time.
    std::int64_t maintenant() const;
    // The system clock itself: the instants written into records.
    std::int64_t maintenantMur() const;

    // With `verrou` held. Failures are ignored: the service goes on with its memory state.
    void chargerFichierEtat();
    std::optional<std::filesystem::path> cheminFichierEtat() const;

    // With `verrou` held: records one change of the state (an entry of the log, replayed by
    // `rejouer`) and gives the number to wait for before the change may be acknowledged;
    // 0 when the state is not kept on disk. Every change of the log is written here.
    // `annulation` undoes the change, already made in `etat`, should it not reach the disk; a
    // change without one stays made in memory and reaches the disk with the next whole image.
    // `kRefusee` when the log is in error (the change is undone at once).
    std::uint64_t consigner(Changement changement,
                            std::optional<Annulation> annulation = std::nullopt);

    // With `verrou` held: the state of the service's storage for the owner's window: {ok,
    // erreur} of its writes, and `fichier_illisible`, the name its unreadable state file was
    // kept under at start-up ("" when none).
    json etatStockage() const;
    // With `verrou` held: forgets what undoes changes now on disk (before a pull, which hands out
    // only those).
    void oublierEcrits();

    // With `verrou` held: writes the whole state now and returns once it is on disk.
    void sauvegarderFichierEtat();

    // Without `verrou`: returns once the change is on disk (true) or failed (false).
    bool attendreDurable(std::uint64_t sequence);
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
    // After a failed write: undoes the failed changes, then writes the whole state until the
    // disk takes it.
    void reprendreStockage();

    OptionsRuntime options_;
    std::int64_t ancreMur_ = 0;
    std::int64_t ancreMonotone_ = 0;
    std::string copieIllisible_;  // guarded by `verrou`
    mutable std::mutex verrouPages_;
    std::shared_ptr<const Pages> pages_;
    std::mutex verrouDemarrage_;
    std::mutex verrouReprise_;
    std::condition_variable reprise_;
    bool echecSignale_ = false;
    bool arretReprise_ = false;
    JournalEtat journal_;
    std::thread filReprise_;
    std::unique_ptr<ServiceHttp> service_;  // last: stopped before the state goes away
};

}  // namespace lan
