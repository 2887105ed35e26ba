/*
 * Helpers for the service tests: a small HTTP client on raw sockets, sample data, and two ways to
 * run the service. requete builds the text of a request, and envoyerBrut sends it and takes the
 * reply apart. ServiceEnMarche runs the service inside the test with clocks the test controls,
 * while ProcessusService starts it as a separate process that can be killed outright. Network
 * trouble gives an empty reply with recue unset, whereas a service that fails to start throws.
 */
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <thread>

#include "lan/texte.hpp"
#include "support.hpp"

namespace lan::test {

// mkdtemp writes the chosen name over the six X and creates the directory, so it needs a string it
// can modify.
DossierTemporaire::DossierTemporaire() {
    std::string modele = (std::filesystem::temp_directory_path() / "lan-test-XXXXXX").string();
    if (::mkdtemp(modele.data()) == nullptr) throw std::runtime_error("mkdtemp");
    chemin_ = modele;
}

DossierTemporaire::~DossierTemporaire() {
    // The overload with an error code is used because a throw from a destructor would end the
    // program.
    std::error_code ignoree;
    std::filesystem::remove_all(chemin_, ignoree);
}

// With exceptions off, a body that is not JSON gives a discarded value instead of a throw.
json ReponseHttp::corpsJson() const {
    return nlohmann::json::parse(corps, nullptr, false);
}

// envoyerBrut stores names in lower case, so ask for "content-type". A missing header and an empty
// one look the same.
std::string ReponseHttp::entete(const std::string& nom) const {
    const auto it = entetes.find(nom);
    return it == entetes.end() ? std::string() : it->second;
}

namespace {

// Closes the descriptor on every way out, early returns included. A copy would close it twice, so
// it is only built in place.
struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) ::close(fd);
    }
};

// Port and address go in network byte order. Port 0 lets the kernel choose.
sockaddr_in boucle(std::uint16_t port) {
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(port);
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return adresse;
}

}  // namespace

int connecterBrut(std::uint16_t port, const std::string& source) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (!source.empty()) {
        sockaddr_in depart{};
        depart.sin_family = AF_INET;
        ::inet_pton(AF_INET, source.c_str(), &depart.sin_addr);
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&depart), sizeof depart) != 0) {
            ::close(fd);
            return -1;
        }
    }
    const auto adresse = boucle(port);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Reads until the peer closes or attente runs out, without looking at Content-Length: a connection
// the service keeps open costs the full wait.
ReponseHttp envoyerBrut(std::uint16_t port, const std::string& octets, bool fermerEcriture,
                        std::chrono::milliseconds attente, const std::string& source) {
    Socket s{connecterBrut(port, source)};
    if (s.fd < 0) return {};
    std::size_t envoye = 0;
    while (envoye < octets.size()) {
        // send may take only part of the bytes. MSG_NOSIGNAL turns a closed peer into an error
        // instead of a SIGPIPE that would kill the test.
        const ssize_t n =
            ::send(s.fd, octets.data() + envoye, octets.size() - envoye, MSG_NOSIGNAL);
        // No return here: the service may have answered before reading everything, and that answer
        // is still wanted.
        if (n <= 0) break;
        envoye += static_cast<std::size_t>(n);
    }
    // Closes the sending side only: the service sees the end of the input while its reply can
    // still arrive.
    if (fermerEcriture) ::shutdown(s.fd, SHUT_WR);
    std::string recu;
    const auto limite = std::chrono::steady_clock::now() + attente;
    while (std::chrono::steady_clock::now() < limite) {
        pollfd p{s.fd, POLLIN, 0};
        // Short waits let the deadline be checked again, so it is overrun by about 50 ms at most.
        if (::poll(&p, 1, 50) <= 0) continue;
        char tampon[65536];
        const ssize_t n = ::recv(s.fd, tampon, sizeof tampon, 0);
        if (n <= 0) break;
        recu.append(tampon, static_cast<std::size_t>(n));
    }
    ReponseHttp r;
    const std::size_t fin = recu.find("\r\n\r\n");
    // Without the blank line that ends the head, the reply counts as not received, even if some
    // bytes came.
    if (fin == std::string::npos) return r;
    r.recue = true;
    // A view into recu, which must not change while the head is being read.
    std::string_view tete(recu.data(), fin);
    std::size_t nl = tete.find("\r\n");
    r.ligneStatut = std::string(tete.substr(0, nl));
    // In "HTTP/1.1 200 OK" the version takes 8 characters and a space follows, so the code starts
    // at 9. A line without a number there makes this throw.
    r.code = std::stoi(r.ligneStatut.substr(9, 3));
    // nl is the end of the line just handled. For "HTTP/1.1 200 OK\r\nA: 1" it is 15, so 17
    // characters go and "A: 1" is left; the next search finds nothing, which makes this the last
    // turn.
    while (nl != std::string_view::npos) {
        tete.remove_prefix(nl + 2);
        nl = tete.find("\r\n");
        const std::string_view ligne = tete.substr(0, nl);
        const std::size_t dp = ligne.find(':');
        r.entetes.emplace(minuscules(ligne.substr(0, dp)),
                          std::string(rogner(ligne.substr(dp + 1))));
    }
    // The body is kept as received; a chunked one would still hold its chunk sizes.
    r.corps = recu.substr(fin + 4);
    return r;
}

ReponseHttp requete(std::uint16_t port, const std::string& methode, const std::string& cible,
                    const std::string& corps, const std::string& jeton) {
    std::string brut = methode + " " + cible + " HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    if (!jeton.empty()) brut += "Authorization: Bearer " + jeton + "\r\n";
    // The length is in bytes, as HTTP wants, so an accented letter in UTF-8 counts for two. An
    // empty body sends neither header.
    if (!corps.empty()) {
        brut +=
            "Content-Type: application/json\r\nContent-Length: " + std::to_string(corps.size()) +
            "\r\n";
    }
    brut += "\r\n" + corps;
    return envoyerBrut(port, brut);
}

// Binding to port 0 makes the kernel pick a port, which getsockname then reads. The socket closes
// on return, so another program could take the port before it is used.
std::uint16_t portLibre() {
    Socket s{::socket(AF_INET, SOCK_STREAM, 0)};
    auto adresse = boucle(0);
    ::bind(s.fd, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse);
    socklen_t taille = sizeof adresse;
    ::getsockname(s.fd, reinterpret_cast<sockaddr*>(&adresse), &taille);
    return ntohs(adresse.sin_port);
}

json snapshotExemple() {
    // Secrets follow from the identifier, so a test can write them without looking them up: "Gest"
    // has "sel-Gest", "pin-Gest" and, with a password, "mdp-Gest".
    auto compte = [](const std::string& id, const std::string& identifiant, const std::string& role,
                     bool motDePasse, bool actif = true) {
        return json{{"id", id},
                    {"identifiant", identifiant},
                    {"nom_affiche", identifiant},
                    {"nom_complet", "Nom " + identifiant},
                    {"role", role},
                    {"sel_hex", "sel-" + identifiant},
                    {"pin_hash_hex", "pin-" + identifiant},
                    {"mot_de_passe_hash_hex", motDePasse ? "mdp-" + identifiant : ""},
                    {"actif", actif},
                    {"premier_acces", false},
                    {"telephone_whatsapp", ""},
                    {"cree_le", "2026-01-01T00:00:00.000Z"}};
    };
    // The one account still at its first access. Its invitation below names it in lower case and
    // runs for 900,000 ms, or 15 minutes, after kDebut.
    json nouveau = compte("c-nouveau", "Nouveau", "operateur", true);
    nouveau["premier_acces"] = true;
    return {
        {"app_nom", "ZELVAR Ferrolia"},
        {"app_version", "1.0.1"},
        {"identifiant_paquet", "com.zelvar.ferrolia"},
        {"structure", {{"nomOrganisme", "Quincaillerie du Port"}, {"devise", "FCFA"}}},
        {"comptes",
         {compte("c-proprio", "patron", "proprietaire", false),
          compte("c-gest", "Gest", "gestionnaire", true),
          compte("c-oper", "oper", "operateur", true), compte("c-lect", "lect", "lecteur", true),
          compte("c-ancien", "ancien", "operateur", true, false), nouveau}},
        {"invitations",
         {{{"code", "123456"},
           {"collaborateur_id", "c-nouveau"},
           {"identifiant", "nouveau"},
           {"nom_complet", "Nom Nouveau"},
           {"statut", "active"},
           {"expire_le_ms", kDebut + 900'000}}}},
        {"tables",
         {{"catalogue_quincaillerie",
           {{{"id", "a1"},
             {"designation", "Marteau"},
             {"version_enregistrement", 5},
             {"cree_le", "2026-01-02T00:00:00.000Z"},
             {"op_uuid", "op-a1"}}}},
          {"ventes_quincaillerie", json::array()}}},
        {"tombstones", json::array()},
    };
}

// The first five values must keep to the account and invitation in snapshotExemple, except the new
// salt, which like the last two replaces a stored value.
json premierAccesNouveau() {
    return {{"identifiant", "nouveau"},
            {"pin_hash_hex", "pin-Nouveau"},
            {"mot_de_passe_hash_hex", "mdp-Nouveau"},
            {"code_invite", "123456"},
            {"nouveau_sel_hex", "sel2"},
            {"nouveau_pin_hash_hex", "pin2"},
            {"nouveau_mdp_hash_hex", "mdp2"}};
}

ServiceEnMarche::ServiceEnMarche(std::chrono::milliseconds delai, std::size_t connexionsMax,
                                 std::chrono::milliseconds delaiTete,
                                 std::size_t corpsEnAttenteMax) {
    // Each stream is a temporary, closed at the end of its statement, so the pages are complete on
    // disk before the runtime is given their folder. The accented letter makes the page longer in
    // bytes than in characters.
    std::ofstream(pages_.chemin() / "index.html")
        << "<!doctype html><html><head><title>Ferrolia</title></head><body>é</body></html>";
    std::filesystem::create_directories(pages_.chemin() / "assets");
    std::ofstream(pages_.chemin() / "assets" / "app.js") << "console.log(1);";
    std::ofstream(pages_.chemin() / "assets" / "style.CSS") << "body{}";
    OptionsRuntime options;
    options.delaiLectureEcriture = delai;
    options.connexionsMax = connexionsMax;
    options.delaiTete = delaiTete;
    options.corpsEnAttenteMax = corpsEnAttenteMax;
    options.monotone = horloge_.fonction();  // both clocks move together
    demarrer(std::move(options), snapshotExemple());
}

// Replaces the clock and both folders in the options it is given, whatever they held, so a restart
// finds the same data. monotone is left as it came.
void ServiceEnMarche::demarrer(OptionsRuntime options, const json& snapshot) {
    options.horloge = horloge_.fonction();
    options.dossierDonnees = donnees_.chemin();
    options.dossierPages = pages_.chemin();
    runtime_ = std::make_unique<WifiRuntime>(std::move(options));
    const auto r =
        demarrerServeurWifi(*runtime_, {{"port", portLibre()}, {"snapshotJson", snapshot.dump()}});
    if (!r.ok) throw std::runtime_error(r.erreur);
    // The port is read from the service's answer, itself JSON inside a string, rather than assumed
    // to be the one asked for.
    port_ = static_cast<std::uint16_t>(json::parse(r.valeur.get<std::string>())["port"].get<int>());
}

// Unless the given options set monotone, elapsed time follows the real steady clock here, and
// moving the test clock does not age sessions.
ServiceEnMarche::ServiceEnMarche(OptionsRuntime options, const json& snapshot) {
    std::ofstream(pages_.chemin() / "index.html") << "<!doctype html><html><head></head></html>";
    demarrer(std::move(options), snapshot);
}

ServiceEnMarche::~ServiceEnMarche() {
    arreterServeurWifi(*runtime_, json::object());
}

// pin and motDePasse are sent as the hashes themselves, such as "pin-Gest". Any code but 200
// throws, so a test that expects a refusal has to post by itself.
std::string ServiceEnMarche::connecter(const std::string& identifiant, const std::string& pin,
                                       const std::string& motDePasse) {
    const auto r = post("/api/wifi/login", {{"identifiant", identifiant},
                                            {"pin_hash_hex", pin},
                                            {"mot_de_passe_hash_hex", motDePasse},
                                            {"device_label", "Téléphone de test"}});
    const auto corps = r.corpsJson();
    if (r.code != 200) throw std::runtime_error("connexion refusée : " + r.corps);
    return corps["token"].get<std::string>();
}

void ServiceEnMarche::nouveauProcessus(const json& snapshot) {
    // Copied first, since the options live in the runtime destroyed on the next line. The old
    // runtime must be gone before another opens the same data folder; what was only in memory is
    // lost with it.
    auto options = runtime_->options();
    runtime_.reset();
    demarrer(std::move(options), snapshot);
}

ProcessusService::ProcessusService(const std::filesystem::path& dossierDonnees,
                                   const json& snapshot, std::size_t journalMinimal) {
    const auto fichier = dossier_.chemin() / "snapshot.json";
    std::ofstream(fichier) << snapshot.dump();
    port_ = portLibre();
    const std::string port = std::to_string(port_);
    const std::string programme = FERROLIA_LAN_SERVICE_ESSAI;
    const std::string donnees = dossierDonnees.string();
    const std::string chemin = fichier.string();
    const std::string minimal = std::to_string(journalMinimal);
    // The array only points into the strings above, which therefore have to outlive the
    // posix_spawn call.
    char* argv[] = {const_cast<char*>(programme.c_str()), const_cast<char*>(donnees.c_str()),
                    const_cast<char*>(chemin.c_str()),    const_cast<char*>(port.c_str()),
                    const_cast<char*>(minimal.c_str()),   nullptr};
    // Its output names the port it took: the one of its last start first, when that is free.
    const auto sortie = dossier_.chemin() / "port.txt";
    // Descriptor 1 of the child is redirected to the file, emptied first so that an old port
    // cannot be read.
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 1, sortie.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // posix_spawn returns the error number itself, with 0 for success.
    const int lance = ::posix_spawn(&pid_, programme.c_str(), &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    if (lance != 0) throw std::runtime_error("posix_spawn " + programme);
    // 200 rounds with a pause of 25 ms allow about 5 seconds, plus the time the requests take.
    for (int i = 0; i < 200; ++i) {
        std::ifstream lu(sortie);
        int pris = 0;
        // The file may still be empty or hold part of the number. Only a 200 from the service ends
        // the wait; otherwise the next round reads the file again.
        if (lu >> pris && pris > 0) {
            port_ = static_cast<std::uint16_t>(pris);
            if (requete(port_, "GET", "/api/wifi/info").code == 200) return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    // The destructor does not run when a constructor throws, so the child has to be stopped here.
    tuer();
    throw std::runtime_error("le service d'essai ne répond pas");
}

ProcessusService::~ProcessusService() {
    tuer();
}

// SIGKILL leaves the process no chance to save or tidy up, as in a crash. waitpid makes sure it
// has ended before the caller goes on and leaves no zombie.
void ProcessusService::tuer() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int statut = 0;
    ::waitpid(pid_, &statut, 0);
    // Makes a second call harmless, such as the destructor's after a test has killed the process.
    // kill with -1 would signal every process it may reach.
    pid_ = -1;
}

}  // namespace lan::test
