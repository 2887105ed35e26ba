// Shared test helpers: temporary folders, a settable clock, a plain HTTP client over loopback
// and a running service with a known snapshot.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "lan/commandes.hpp"
#include "lan/wifi_runtime.hpp"

namespace lan::test {

using json = nlohmann::json;

class DossierTemporaire {
  public:
    DossierTemporaire();
    ~DossierTemporaire();
    DossierTemporaire(const DossierTemporaire&) = delete;
    DossierTemporaire& operator=(const DossierTemporaire&) = delete;
    const std::filesystem::path& chemin() const { return chemin_; }

  private:
    std::filesystem::path chemin_;
};

// 2026-03-01T10:00:00.000Z, moved by the tests.
inline constexpr std::int64_t kDebut = 1'772'359'200'000;

struct HorlogeReglable {
    std::shared_ptr<std::atomic<std::int64_t>> ms =
        std::make_shared<std::atomic<std::int64_t>>(kDebut);
    Horloge fonction() const {
        return [ms = ms] { return ms->load(); };
    }
    void avancer(std::int64_t delta) { *ms += delta; }
};

struct ReponseHttp {
    bool recue = false;  // false: the connection closed without an answer
    int code = 0;
    std::string ligneStatut;
    std::multimap<std::string, std::string> entetes;  // names lower-cased
    std::string corps;
    json corpsJson() const;
    std::string entete(const std::string& nom) const;
};

// A connected loopback socket (closed by its owner), -1 on failure. `source`: the loopback
// address it comes from (127.0.0.2 …), as another device of the network would.
int connecterBrut(std::uint16_t port, const std::string& source = "");

// Sends bytes as they are and reads until the service closes. `fermerEcriture` half-closes
// after sending, as a client that has nothing more to send.
ReponseHttp envoyerBrut(std::uint16_t port, const std::string& octets, bool fermerEcriture = false,
                        std::chrono::milliseconds attente = std::chrono::seconds(10),
                        const std::string& source = "");

ReponseHttp requete(std::uint16_t port, const std::string& methode, const std::string& cible,
                    const std::string& corps = "", const std::string& jeton = "");

// A loopback port nothing listens on right now.
std::uint16_t portLibre();

// Accounts of the test snapshot. Hashes are plain stand-ins: the service never checks them.
json snapshotExemple();

// The sign-in body of the example's new collaborator at first access: invitation code 123456,
// new salt, PIN and password hashes "sel2", "pin2", "mdp2".
json premierAccesNouveau();

// A service running on loopback with the example snapshot, a settable clock, its own data
// folder and page folder.
class ServiceEnMarche {
  public:
    explicit ServiceEnMarche(std::chrono::milliseconds delai = std::chrono::seconds(5),
                             std::size_t connexionsMax = 1024,
                             std::chrono::milliseconds delaiTete = std::chrono::seconds(10),
                             std::size_t corpsEnAttenteMax = 32 * 1024 * 1024);
    // With these options (the system clock, folders and port are the helper's own).
    explicit ServiceEnMarche(OptionsRuntime options, const json& snapshot = snapshotExemple());
    ~ServiceEnMarche();

    std::uint16_t port() const { return port_; }
    WifiRuntime& runtime() { return *runtime_; }
    HorlogeReglable& horloge() { return horloge_; }
    const std::filesystem::path& dossierDonnees() const { return donnees_.chemin(); }

    // Signs in and returns the token.
    std::string connecter(const std::string& identifiant, const std::string& pin,
                          const std::string& motDePasse = "");

    ReponseHttp get(const std::string& cible, const std::string& jeton = "") {
        return requete(port_, "GET", cible, "", jeton);
    }
    ReponseHttp post(const std::string& cible, const json& corps, const std::string& jeton = "") {
        return requete(port_, "POST", cible, corps.dump(), jeton);
    }

    // The process ends and a new one starts the service with the same data folder.
    void nouveauProcessus(const json& snapshot);

  private:
    DossierTemporaire donnees_;
    DossierTemporaire pages_;
    HorlogeReglable horloge_;
    std::unique_ptr<WifiRuntime> runtime_;
    std::uint16_t port_ = 0;
    void demarrer(OptionsRuntime options, const json& snapshot);
};

// The service in a process of its own (tests/service_essai.cpp), killed without warning by
// `tuer` as a power cut would stop it.
class ProcessusService {
  public:
    // `journalMinimal`: the log's size before an image (0: the service's own).
    ProcessusService(const std::filesystem::path& dossierDonnees, const json& snapshot,
                     std::size_t journalMinimal = 0);
    ~ProcessusService();
    ProcessusService(const ProcessusService&) = delete;
    ProcessusService& operator=(const ProcessusService&) = delete;
    std::uint16_t port() const { return port_; }
    void tuer();

  private:
    int pid_ = -1;
    std::uint16_t port_ = 0;
    DossierTemporaire dossier_;
};

}  // namespace lan::test
