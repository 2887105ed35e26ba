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

#include "lan/etat_service.hpp"
#include "lan/pages.hpp"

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
    // Page files on disk, looked up after the packaged ones.
    std::filesystem::path dossierPages = "../dist";
    // A flood of connections must not exhaust threads or memory.
    std::size_t connexionsMax = 1024;
    std::chrono::milliseconds delaiLectureEcriture{5000};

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
    EtatService etat;  // guarded by `verrou`

    std::int64_t maintenant() const;

    // With `verrou` held. Failures are ignored: the service goes on with its memory state.
    void chargerFichierEtat();
    void sauvegarderFichierEtat();
    std::optional<std::filesystem::path> cheminFichierEtat() const;

    // The desktop host hands over its packaged page files before starting the service.
    void definirPagesEmbarquees(SourcePages source);
    std::shared_ptr<const Pages> pages() const;

    const OptionsRuntime& options() const { return options_; }

    // The network side, created on the first start; also serialises start and stop.
    ServiceHttp& service();
    std::mutex& verrouDemarrage() { return verrouDemarrage_; }

  private:
    OptionsRuntime options_;
    mutable std::mutex verrouPages_;
    std::shared_ptr<const Pages> pages_;
    std::mutex verrouDemarrage_;
    std::unique_ptr<ServiceHttp> service_;  // last: stopped before the state goes away
};

}  // namespace lan
