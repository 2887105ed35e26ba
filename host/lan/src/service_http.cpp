#include "lan/service_http.hpp"

#define ASIO_STANDALONE
#define ASIO_NO_DEPRECATED
#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <asio.hpp>
#include <chrono>
#include <future>
#include <list>
#include <mutex>

#include "lan/memoire.hpp"
#include "lan/requete.hpp"
#include "lan/routes.hpp"
#include "lan/wifi_runtime.hpp"

namespace lan {

namespace {

using asio::ip::tcp;
using Horloge = std::chrono::steady_clock;

constexpr auto kPauseAttente = std::chrono::milliseconds(30);
constexpr auto kPauseErreur = std::chrono::milliseconds(60);
constexpr std::size_t kMorceau = 4096;
constexpr std::size_t kCorpsNotable = 1024 * 1024;
constexpr std::size_t kQuantumEcriture = 16 * 1024;

class Connexion;

// Where a connection stands in one `Retenues` list, and the bytes it holds there.
struct Place {
    std::list<std::weak_ptr<Connexion>>::iterator position;
    bool inscrite = false;
    std::size_t octets = 0;
};

// Connections holding memory, oldest first, and the bytes they hold: those still reading their
// request (the bytes of unfinished bodies), or those sending an answer (the bytes of it that are
// theirs alone; shared page files and snapshot ends count once, elsewhere). A slow or hostile
// client can neither keep every slot nor hold more than the budget: past it, the oldest go.
class Retenues {
  public:
    Retenues(std::size_t octetsMax, Place Connexion::*place)
        : octetsMax_(octetsMax), place_(place) {}
    void inscrire(const std::shared_ptr<Connexion>& connexion);
    void desinscrire(Connexion& connexion);
    // Makes room for `n` more bytes, closing the oldest holders if needed.
    void reserver(Connexion& connexion, std::size_t n);
    // At the connection cap: closes the one that has been here longest. False when none is.
    bool libererLaPlusAncienne();
    std::size_t octets() const {
        const std::lock_guard garde(verrou_);
        return octets_;
    }

  private:
    void evincer(std::list<std::weak_ptr<Connexion>>::iterator it);
    mutable std::mutex verrou_;
    std::list<std::weak_ptr<Connexion>> liste_;
    std::size_t octets_ = 0;
    const std::size_t octetsMax_;
    Place Connexion::*const place_;
};

// One request and one response on one connection. Every step runs on the connection's strand.
class Connexion : public std::enable_shared_from_this<Connexion> {
  public:
    Connexion(tcp::socket socket, WifiRuntime& runtime, std::atomic<std::size_t>& ouvertes,
              Retenues& lectures, Retenues& ecritures)
        : socket_(std::move(socket)),
          minuterie_(socket_.get_executor()),
          runtime_(runtime),
          ouvertes_(ouvertes),
          lectures_(lectures),
          ecritures_(ecritures),
          delai_(runtime.options().delaiLectureEcriture) {
        memoire::noterConnexions(++ouvertes_);
    }
    ~Connexion() {
        lectures_.desinscrire(*this);
        ecritures_.desinscrire(*this);
        // Whatever this one held is freed by now, except what the last ones still hold.
        if (--ouvertes_ == 0) memoire::auRepos();
    }
    Connexion(const Connexion&) = delete;
    Connexion& operator=(const Connexion&) = delete;

    // Must be called on an object already owned by a shared_ptr, as `shared_from_this` needs one.
    // The deadlines are set before `surveiller`, which reads them to arm the timer.
    void demarrer() {
        asio::error_code ec;
        const auto pair = socket_.remote_endpoint(ec);
        if (!ec) lecteur_.requete().adresseClient = pair.address().to_string();
        echeanceLecture_ = Horloge::now() + runtime_.options().delaiTete;
        lectures_.inscrire(shared_from_this());
        prolonger();
        surveiller();
        lire();
    }

    // From any thread: ends the connection on its own strand.
    void fermerDepuisAilleurs() {
        // The caller may be on another connection's strand and hold the lock of `Lectures`.
        // Posting avoids both touching this socket from a foreign strand and calling `desinscrire`
        // under that lock.
        asio::post(socket_.get_executor(), [self = shared_from_this()] { self->terminer(); });
    }

    Place placeLecture;
    Place placeEcriture;

  private:
    enum class Phase { Lecture, Ecriture, Fin };

    // Only moves the deadline; the timer is left alone and `surveiller` finds the new value when
    // it wakes.
    void prolonger() { echeance_ = Horloge::now() + delai_; }

    // While reading, two limits apply: the pause between two reads and the total time for the
    // request. A client sending one byte at a time keeps renewing the first but not the second.
    Horloge::time_point prochaineEcheance() const {
        return phase_ == Phase::Lecture ? std::min(echeance_, echeanceLecture_) : echeance_;
    }

    // A read that makes no progress for the time-out, or a request not read by its deadline,
    // ends as if the peer had stopped sending; a write that makes no progress closes.
    void surveiller() {
        // One wait is pending at a time. With a 10 s delay armed at 0, a read at 4 moves the
        // deadline to 14; the timer wakes at 10, sees that it is early and arms itself again for
        // 14.
        minuterie_.expires_at(prochaineEcheance());
        minuterie_.async_wait([self = shared_from_this()](const asio::error_code&) {
            if (self->phase_ == Phase::Fin) return;
            if (Horloge::now() < self->prochaineEcheance()) {
                self->surveiller();
                return;
            }
            asio::error_code ignoree;
            if (self->phase_ == Phase::Lecture) {
                // The flag is needed beside the cancel: a read that had already finished arrives
                // without an error, and must still count as the end of the stream. The watch is
                // armed again because an answer may still follow, and its writing needs a deadline
                // too.
                self->delaiEcoule_ = true;
                self->socket_.cancel(ignoree);
                self->surveiller();
            } else {
                self->terminer();
            }
        });
    }

    void lire() {
        socket_.async_read_some(
            asio::buffer(tampon_), [self = shared_from_this()](asio::error_code ec, std::size_t n) {
                if (self->phase_ == Phase::Fin) return;
                const bool tetePrecedente = self->lecteur_.teteLue();
                const std::size_t corpsAvant = self->lecteur_.requete().corps.size();
                const EtatLecture etat =
                    ec || self->delaiEcoule_
                        ? self->lecteur_.finDeFlux()
                        : self->lecteur_.alimenter(std::string_view(self->tampon_.data(), n));
                if (!tetePrecedente && self->lecteur_.teteLue()) {
                    // The body gets its own deadline, by the size it announces.
                    const auto longueur = self->lecteur_.longueurCorps();
                    self->echeanceLecture_ = Horloge::now() + self->runtime_.options().delaiTete +
                                             std::chrono::seconds(longueur / 65'536);
                }
                const std::size_t corpsApres = self->lecteur_.requete().corps.size();
                if (corpsApres > corpsAvant && etat == EtatLecture::EnCours) {
                    self->lectures_.reserver(*self, corpsApres - corpsAvant);
                    if (corpsApres >= kCorpsNotable) memoire::signaler();
                }
                switch (etat) {
                    case EtatLecture::EnCours:
                        self->prolonger();
                        self->lire();
                        break;
                    case EtatLecture::Complete:
                        self->repondre();
                        break;
                    case EtatLecture::Abandon:
                        self->terminer();
                        break;
                }
            });
    }

    void repondre() {
        phase_ = Phase::Ecriture;
        reponse_ = traiterRequete(runtime_, lecteur_.requete());
        lecteur_ = LecteurRequete();  // the request's memory goes back at once
        lectures_.desinscrire(*this);
        prolonger();
        // An acknowledged change leaves only once it is on disk; the other answers at once.
        // One that did not reach the disk was undone: it is answered as not made.
        runtime_.journal().quandDurable(
            reponse_.durableJusqua, [self = shared_from_this()](bool ecrit) {
                asio::post(self->socket_.get_executor(), [self, ecrit] {
                    if (!ecrit)
                        self->reponse_ = reponseErreur(503, kMessageEnregistrementImpossible);
                    self->envoyer();
                });
            });
    }

    void envoyer() {
        if (phase_ == Phase::Fin) return;
        tete_ = reponse_.tete();
        morceaux_.clear();
        morceaux_.push_back(asio::buffer(tete_));
        if (!reponse_.teteSeulement) {
            for (const auto& m : reponse_.corps) morceaux_.push_back(asio::buffer(*m));
        }
        // What this answer holds alone counts against the budget of unfinished answers; the
        // pieces it shares (page files, the snapshot's end) are held anyway.
        std::size_t propres = tete_.size();
        for (const auto& m : reponse_.corps) {
            if (m.use_count() == 1) propres += m->size();
        }
        ecritures_.inscrire(shared_from_this());
        ecritures_.reserver(*this, propres);
        prolonger();
        asio::async_write(
            socket_, morceaux_,
            [self = shared_from_this()](const asio::error_code& ec,
                                        std::size_t ecrit) -> std::size_t {
                if (ec) return 0;
                if (ecrit > self->dejaEcrit_) {
                    self->dejaEcrit_ = ecrit;
                    self->prolonger();
                }
                return kQuantumEcriture;
            },
            [self = shared_from_this()](const asio::error_code& ec, std::size_t) {
                if (ec) {
                    self->terminer();
                    return;
                }
                asio::error_code ignoree;
                self->socket_.shutdown(tcp::socket::shutdown_send, ignoree);
                self->reponse_ = Reponse();  // sent: its memory goes back at once
                self->tete_.clear();
                self->morceaux_.clear();
                self->ecritures_.desinscrire(*self);
                self->vider();
            });
    }

    // Reads what the client may still send before closing, so the close does not reset the
    // connection and destroy the answer before the client has read it.
    void vider() {
        // The bytes are thrown away and the deadline is not moved, so a client that never closes
        // is cut off `delai_` after the last progress of the write.
        socket_.async_read_some(asio::buffer(tampon_),
                                [self = shared_from_this()](asio::error_code ec, std::size_t) {
                                    if (ec || self->phase_ == Phase::Fin) {
                                        self->terminer();
                                        return;
                                    }
                                    self->vider();
                                });
    }

    void terminer() {
        if (phase_ == Phase::Fin) return;
        const bool lisait = phase_ == Phase::Lecture;
        phase_ = Phase::Fin;
        asio::error_code ignoree;
        socket_.close(ignoree);
        minuterie_.cancel();
        if (lisait) {
            lecteur_ = LecteurRequete();
            lectures_.desinscrire(*this);
        }
        reponse_ = Reponse();
        tete_.clear();
        morceaux_.clear();
        ecritures_.desinscrire(*this);
    }

    tcp::socket socket_;
    asio::steady_timer minuterie_;
    WifiRuntime& runtime_;
    std::atomic<std::size_t>& ouvertes_;
    Retenues& lectures_;
    Retenues& ecritures_;
    const std::chrono::milliseconds delai_;
    Horloge::time_point echeance_;
    Horloge::time_point echeanceLecture_;
    Phase phase_ = Phase::Lecture;
    bool delaiEcoule_ = false;
    LecteurRequete lecteur_;
    std::array<char, kMorceau> tampon_{};
    Reponse reponse_;
    std::string tete_;
    std::vector<asio::const_buffer> morceaux_;
    std::size_t dejaEcrit_ = 0;
};

void Retenues::inscrire(const std::shared_ptr<Connexion>& connexion) {
    const std::lock_guard garde(verrou_);
    Place& place = (*connexion).*place_;
    if (place.inscrite) return;
    place.position = liste_.insert(liste_.end(), connexion);
    place.inscrite = true;
}

void Retenues::evincer(std::list<std::weak_ptr<Connexion>>::iterator it) {
    if (auto connexion = it->lock()) {
        Place& place = (*connexion).*place_;
        octets_ -= place.octets;
        place.octets = 0;
        place.inscrite = false;
        connexion->fermerDepuisAilleurs();
    }
    liste_.erase(it);
}

void Retenues::desinscrire(Connexion& connexion) {
    const std::lock_guard garde(verrou_);
    Place& place = connexion.*place_;
    if (!place.inscrite) return;
    octets_ -= place.octets;
    place.octets = 0;
    place.inscrite = false;
    liste_.erase(place.position);
}

void Retenues::reserver(Connexion& connexion, std::size_t n) {
    const std::lock_guard garde(verrou_);
    Place& place = connexion.*place_;
    if (!place.inscrite) return;
    for (auto it = liste_.begin(); octets_ + n > octetsMax_ && it != liste_.end();) {
        auto suivant = std::next(it);
        const auto autre = it->lock();
        if (autre && autre.get() != &connexion && ((*autre).*place_).octets > 0) evincer(it);
        it = suivant;
    }
    octets_ += n;
    place.octets += n;
}

bool Retenues::libererLaPlusAncienne() {
    const std::lock_guard garde(verrou_);
    while (!liste_.empty()) {
        const bool vivante = !liste_.front().expired();
        evincer(liste_.begin());
        if (vivante) return true;
    }
    return false;
}

// One listener, from a start to the next stop.
struct Ecoute {
    // The acceptor and the pause timer share one strand, so closing, accepting and retrying do not
    // overlap. The loop's handlers hold the structure by shared_ptr, which keeps it alive after
    // `fermer` has let go of it.
    explicit Ecoute(asio::io_context& io)
        : brin(asio::make_strand(io)), accepteur(brin), pause(brin) {}
    asio::strand<asio::io_context::executor_type> brin;
    tcp::acceptor accepteur;
    asio::steady_timer pause;
};

}  // namespace

struct ServiceHttp::Moteur {
    Moteur(std::size_t corpsMax, std::size_t reponsesMax)
        : lectures(corpsMax, &Connexion::placeLecture),
          ecritures(reponsesMax, &Connexion::placeEcriture) {}
    Retenues lectures;
    Retenues ecritures;
    asio::io_context io;
    asio::executor_work_guard<asio::io_context::executor_type> travail{io.get_executor()};
    std::vector<std::thread> fils;
    std::mutex verrouEcoute;
    std::shared_ptr<Ecoute> ecoute;
};

namespace {

// Many idle clients each hold a descriptor; the usual soft limit would stop far below the cap.
void releverLimiteDescripteurs(std::size_t voulu) {
    rlimit limite{};
    if (::getrlimit(RLIMIT_NOFILE, &limite) != 0) return;
    // Goes no higher than the hard limit and never lowers the current one. With 1256 wanted, a
    // soft limit of 1024 and a hard limit of 4096, the soft limit becomes 1256.
    const rlim_t cible = std::min<rlim_t>(limite.rlim_max, static_cast<rlim_t>(voulu));
    if (limite.rlim_cur < cible) {
        limite.rlim_cur = cible;
        (void)::setrlimit(RLIMIT_NOFILE, &limite);  // best effort: the cap still holds
    }
}

// A client waits in the listener's queue.
bool clientEnAttente(tcp::acceptor& accepteur) {
    pollfd p{accepteur.native_handle(), POLLIN, 0};
    // A zero time-out makes this a mere look: it takes no client from the queue and does not block
    // the strand.
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

void boucleAcceptation(std::shared_ptr<Ecoute> ecoute, WifiRuntime& runtime,
                       std::atomic<std::size_t>& ouvertes, ServiceHttp::Moteur& moteur) {
    if (!runtime.actif.load() || !ecoute->accepteur.is_open()) {
        asio::error_code ignoree;
        ecoute->accepteur.close(ignoree);
        return;
    }
    auto reprendre = [ecoute, &runtime, &ouvertes, &moteur](std::chrono::milliseconds pause) {
        ecoute->pause.expires_after(pause);
        ecoute->pause.async_wait(
            [ecoute, &runtime, &ouvertes, &moteur](const asio::error_code& ec) {
                if (!ec) boucleAcceptation(ecoute, runtime, ouvertes, moteur);
            });
    };
    if (ouvertes.load() >= runtime.options().connexionsMax &&
        !(clientEnAttente(ecoute->accepteur) && moteur.lectures.libererLaPlusAncienne())) {
        // Full, and nobody waiting or only answers being sent: new clients wait in the
        // system's queue a moment.
        reprendre(kPauseAttente);
        return;
    }
    ecoute->accepteur.async_accept(
        asio::make_strand(moteur.io), [ecoute, &runtime, &ouvertes, &moteur, reprendre](
                                          const asio::error_code& ec, tcp::socket socket) mutable {
            if (ec == asio::error::operation_aborted || !ecoute->accepteur.is_open()) return;
            if (ec) {
                reprendre(kPauseErreur);  // e.g. out of descriptors: try again a little later
                return;
            }
            if (runtime.actif.load()) {
                std::make_shared<Connexion>(std::move(socket), runtime, ouvertes, moteur.lectures,
                                            moteur.ecritures)
                    ->demarrer();
            }
            boucleAcceptation(ecoute, runtime, ouvertes, moteur);
        });
}

}  // namespace

ServiceHttp::ServiceHttp(WifiRuntime& runtime)
    : runtime_(runtime),
      moteur_(std::make_unique<Moteur>(runtime.options().corpsEnAttenteMax,
                                       runtime.options().reponsesEnAttenteMax)) {
    releverLimiteDescripteurs(runtime.options().connexionsMax + 256);
    // Two threads: answers of several megabytes are paced by the kernel's copies, not by the
    // threads, and more of them only wake each other (measured with charge.sh against nginx).
    const unsigned n = 2;
    for (unsigned i = 0; i < n; ++i) {
        moteur_->fils.emplace_back([this] { moteur_->io.run(); });
    }
}

// The order matters: `fermer` needs the threads still running to close the acceptor on its strand.
// They are then stopped and joined, as destroying a joinable thread ends the program.
ServiceHttp::~ServiceHttp() {
    fermer();
    moteur_->travail.reset();
    moteur_->io.stop();
    for (auto& fil : moteur_->fils) fil.join();
    // Answers still waiting for the disk hold their connections: they go with the engine.
    runtime_.journal().abandonnerAttentes();
}

std::variant<std::uint16_t, std::string> ServiceHttp::ouvrir(std::uint16_t port,
                                                             std::uint16_t prefere) {
    auto ecoute = std::make_shared<Ecoute>(moteur_->io);
    auto essayer = [&](std::uint16_t p, asio::error_code& ec) {
        asio::error_code ignoree;
        ecoute->accepteur.close(ignoree);
        ecoute->accepteur.open(tcp::v4(), ec);
        if (ec) return false;
        ecoute->accepteur.set_option(tcp::acceptor::reuse_address(true), ignoree);
        ecoute->accepteur.bind(tcp::endpoint(asio::ip::address_v4::any(), p), ec);
        if (ec) return false;
        ecoute->accepteur.listen(asio::socket_base::max_listen_connections, ec);
        return !ec;
    };
    const unsigned depart = port == 0 ? 47'820U : port;
    asio::error_code ec;
    // The port of the last start first: phones keep the address their links and queues name.
    bool lie = prefere != 0 && essayer(prefere, ec);
    for (unsigned p = depart; p <= depart + 9 && p <= 65'534 && !lie; ++p) {
        lie = essayer(static_cast<std::uint16_t>(p), ec);
    }
    if (!lie && !essayer(0, ec)) {
        return "Impossible d'ouvrir le port Wi-Fi local : " + ec.message();
    }
    const auto point = ecoute->accepteur.local_endpoint(ec);
    if (ec) {
        ecoute->accepteur.close(ec);
        return "Adresse locale indisponible : " + ec.message();
    }
    ecoute->accepteur.non_blocking(true, ec);
    if (ec) {
        asio::error_code ignoree;
        ecoute->accepteur.close(ignoree);
        return "Configuration socket impossible : " + ec.message();
    }
    const std::lock_guard garde(moteur_->verrouEcoute);
    moteur_->ecoute = std::move(ecoute);
    return point.port();
}

void ServiceHttp::accepter() {
    std::shared_ptr<Ecoute> ecoute;
    {
        const std::lock_guard garde(moteur_->verrouEcoute);
        ecoute = moteur_->ecoute;
    }
    if (!ecoute) return;
    asio::post(ecoute->brin,
               [ecoute, this] { boucleAcceptation(ecoute, runtime_, ouvertes_, *moteur_); });
}

// Stops taking new clients; connections already accepted go on to their end. The exchange empties
// the shared pointer, so a second call, such as the destructor's, returns at once.
void ServiceHttp::fermer() {
    std::shared_ptr<Ecoute> ecoute;
    {
        const std::lock_guard garde(moteur_->verrouEcoute);
        ecoute = std::exchange(moteur_->ecoute, nullptr);
    }
    if (!ecoute) return;
    std::promise<void> ferme;
    auto fait = ferme.get_future();
    asio::post(ecoute->brin, [ecoute, &ferme] {
        asio::error_code ignoree;
        ecoute->accepteur.close(ignoree);
        ecoute->pause.cancel();
        ferme.set_value();
    });
    // The engine's threads are always running, so this is quick; the bound keeps a stop from
    // ever hanging the caller.
    (void)fait.wait_for(std::chrono::seconds(1));
}

std::size_t ServiceHttp::octetsCorpsEnAttente() const {
    return moteur_->lectures.octets();
}

std::size_t ServiceHttp::octetsReponsesEnAttente() const {
    return moteur_->ecritures.octets();
}

std::string adresseLan() {
    static constexpr std::array<const char*, 7> kCibles{
        "192.168.1.1", "192.168.0.1", "192.168.137.1", "192.168.43.1",
        "10.0.0.1",    "172.16.0.1",  "8.8.8.8",
    };
    asio::io_context io;
    for (const char* cible : kCibles) {
        asio::error_code ec;
        asio::ip::udp::socket socket(io);
        socket.open(asio::ip::udp::v4(), ec);
        if (ec) continue;
        socket.bind({asio::ip::address_v4::any(), 0}, ec);
        if (ec) continue;
        // Connecting a datagram socket sends nothing; it only picks the outgoing interface.
        socket.connect({asio::ip::make_address_v4(cible), 80}, ec);
        if (ec) continue;
        const auto local = socket.local_endpoint(ec);
        if (ec || !local.address().is_v4()) continue;
        const auto octets = local.address().to_v4().to_bytes();
        // Loopback, unset and link-local (169.254.x.x) addresses are of no use to other devices on
        // the network, so the next target is tried.
        const bool boucle = octets[0] == 127;
        const bool nulle = local.address().to_v4().to_uint() == 0;
        const bool liaisonLocale = octets[0] == 169 && octets[1] == 254;
        if (!boucle && !nulle && !liaisonLocale) return local.address().to_string();
    }
    return "127.0.0.1";
}

}  // namespace lan
