// The HTTP layer over a real loopback socket: response head, pages, methods, reading limits,
// ports, stop and the connection cap.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "lan/pages.hpp"
#include "lan/service_http.hpp"
#include "support.hpp"

namespace lan {
namespace {

using namespace std::chrono_literals;
using test::ServiceEnMarche;

// Drives the service from the client's side: most tests build a ServiceEnMarche, send requests to
// its port and compare the parsed answer, while the later ones hold raw sockets open with
// unfinished heads or bodies. The tests of occupied ports and of missing pages build their own
// WifiRuntime and start and stop it themselves. The timing tests pass short delays or small caps
// to the fixture, so that a limit is reached within seconds. The service's counters follow the
// sockets with a lag, hence the polling and pauses before they are read.
TEST(ServiceHttp, TeteDeReponseFixe) {
    ServiceEnMarche service;
    const auto r = service.get("/api/wifi/info");
    ASSERT_TRUE(r.recue);
    EXPECT_EQ(r.ligneStatut, "HTTP/1.1 200 OK");
    // The count closes the list: a fifth header fails here even when the four checked below are
    // right.
    EXPECT_EQ(r.entetes.size(), 4U);
    EXPECT_EQ(r.entete("content-type"), "application/json; charset=utf-8");
    EXPECT_EQ(r.entete("content-length"), std::to_string(r.corps.size()));
    EXPECT_EQ(r.entete("cache-control"), "no-store");
    EXPECT_EQ(r.entete("connection"), "close");
    // Compared as a whole object, so an added field fails just as a missing one does.
    EXPECT_EQ(r.corpsJson(), json({{"ok", true},
                                   {"mode_principal", true},
                                   {"app_nom", "ZELVAR Ferrolia"},
                                   {"app_version", "1.0.1"},
                                   {"structure_nom", "Quincaillerie du Port"},
                                   {"revision", 2}}));
}

// One row of the route table: the request, then the exact status and content type and a fragment
// the body must contain. An empty fragment is found in any string, so such a row checks nothing
// about the body.
struct CasRoute {
    std::string methode, cible;
    int code;
    std::string type;
    std::string corpsContient;
};

TEST(ServiceHttp, TableDesRoutesPagesEtMethodes) {
    ServiceEnMarche service;
    // The fragment ends with the closing head tag, so finding it proves that the meta tag stands
    // directly before that tag and not merely somewhere in the page.
    const std::string meta = R"(<meta name="zelvar-wifi-host" content="1" /></head>)";
    // Paths without a file extension get the page, even /api/wifi/login when asked by GET, while a
    // path that names a file gets that file or a 404. Parent steps get the same 404 whether their
    // dots and slashes are plain or percent-escaped.
    const CasRoute cas[] = {
        {"GET", "/", 200, "text/html; charset=utf-8", meta},
        {"GET", "/rejoindre-equipe?invite=123456", 200, "text/html; charset=utf-8", meta},
        {"GET", "/rejoindre-equipe/x", 200, "text/html; charset=utf-8", meta},
        {"GET", "/module/articles", 200, "text/html; charset=utf-8", meta},
        {"GET", "/api/wifi/login", 200, "text/html; charset=utf-8", meta},
        {"GET", "/assets/app.js", 200, "application/javascript; charset=utf-8", "console.log(1);"},
        {"GET", "/assets/style.CSS", 200, "text/css; charset=utf-8", "body{}"},
        {"GET", "/index.html", 200, "text/html; charset=utf-8", "<title>"},
        {"GET", "/assets/missing.js", 404, "text/plain", "Not Found"},
        {"GET", "/../x.css", 404, "text/plain", "Not Found"},
        {"GET", "/a/..%2Fb.css", 404, "text/plain", "Not Found"},
        {"GET", "/assets/%2e%2e/%2e%2e/etc/passwd.txt", 404, "text/plain", "Not Found"},
        {"DELETE", "/api/wifi/login", 405, "text/plain", "Method Not Allowed"},
        {"PUT", "/", 405, "text/plain", "Method Not Allowed"},
        {"POST", "/api/wifi/info", 405, "text/plain", "Method Not Allowed"},
        {"OPTIONS", "/api/wifi/mutate", 204, "text/plain", ""},
    };
    for (const auto& c : cas) {
        const auto r = test::requete(service.port(), c.methode, c.cible);
        ASSERT_TRUE(r.recue) << c.methode << " " << c.cible;
        EXPECT_EQ(r.code, c.code) << c.methode << " " << c.cible;
        EXPECT_EQ(r.entete("content-type"), c.type) << c.methode << " " << c.cible;
        EXPECT_NE(r.corps.find(c.corpsContient), std::string::npos) << c.methode << " " << c.cible;
    }
    // The empty fragment in the table proves nothing about the OPTIONS body, so it is compared in
    // full here.
    EXPECT_EQ(test::requete(service.port(), "OPTIONS", "/").corps, "");
}

// HEAD gets the head of the GET answer, its Content-Length included, and no body.
TEST(ServiceHttp, HeadSansCorps) {
    ServiceEnMarche service;
    // The three targets cover a page that has the meta tag inserted, a plain file and an error
    // answer.
    for (const std::string cible : {"/", "/assets/app.js", "/assets/missing.js"}) {
        const auto get = test::requete(service.port(), "GET", cible);
        const auto head = test::requete(service.port(), "HEAD", cible);
        ASSERT_TRUE(head.recue) << cible;
        EXPECT_EQ(head.ligneStatut, get.ligneStatut) << cible;
        EXPECT_EQ(head.entetes, get.entetes) << cible;
        EXPECT_EQ(head.corps, "") << cible;
        // Guards the check above: if GET had no body either, an empty HEAD body would prove
        // nothing.
        EXPECT_NE(get.corps, "") << cible;
    }
}

// Whatever the platform's path rules, a page path never leaves the page folder.
TEST(Pages, CheminsQuiSortentDuDossierRefuses) {
    // Refused on the text alone, with no file needed: the empty path, absolute paths, parent steps
    // at the start, middle or end, drive letters with or without a slash, backslashes, and a colon
    // after a file name.
    for (const std::string_view refuse :
         {"", "/etc/passwd.txt", "..", "a/../b.css", "a/..", "C:/Windows/win.ini", "c:x.js",
          "assets\\app.js", "\\\\serveur\\partage\\x.js", "\\x.js", "x.js:flux", "\\?\\C:\\x.js"}) {
        EXPECT_FALSE(estCheminDePage(refuse)) << refuse;
    }
    // The explicit length carries the view past the NUL: its four bytes are a, NUL, dot and j,
    // whereas the literal alone would stop at "a".
    EXPECT_FALSE(estCheminDePage(std::string_view("a\0.js", 4)));
    // Dots inside folder and file names are accepted; a/b.c/d.e.css has several and no parent
    // step.
    for (const std::string_view accepte : {"index.html", "assets/app.js", "a/b.c/d.e.css"}) {
        EXPECT_TRUE(estCheminDePage(accepte)) << accepte;
    }
}

TEST(ServiceHttp, CheminsWindowsRefusesSurLeReseau) {
    ServiceEnMarche service;
    // The escapes spell a colon (%3A), a backslash (%5C) and a NUL (%00), so /c%3A%5Cx.js stands
    // for c:\x.js. The target //etc/passwd.txt still begins with a slash once the first one is
    // taken off.
    for (const std::string cible :
         {"/C:/x.js", "/c%3A%5Cx.js", "/assets%5Capp.js", "/%5C%5Cserveur%5Cpartage%5Cx.js",
          "//etc/passwd.txt", "/assets/app.js%00.css"}) {
        const auto r = service.get(cible);
        EXPECT_EQ(r.code, 404) << cible;
        EXPECT_EQ(r.corps, "Not Found") << cible;
    }
    // Shows that the folder does serve files, so the 404s above come from the paths themselves.
    EXPECT_EQ(service.get("/assets/app.js").code, 200);
}

TEST(ServiceHttp, PagesEmbarqueesAvantLeDossier) {
    ServiceEnMarche service;
    // The provider is asked with a path that has no leading slash, index.html for the root.
    // Returning nullopt passes the request on to the page folder.
    service.runtime().definirPagesEmbarquees(
        [](std::string_view chemin) -> std::optional<std::string> {
            if (chemin == "index.html") return "<html><head></head><head></head></html>";
            return std::nullopt;
        });
    const auto page = service.get("/");
    // The embedded page has two closing head tags and the meta tag is expected before both, not
    // just before the first.
    EXPECT_EQ(
        page.corps,
        R"(<html><head><meta name="zelvar-wifi-host" content="1" /></head><head><meta name="zelvar-wifi-host" content="1" /></head></html>)");
    EXPECT_EQ(service.get("/assets/app.js").corps, "console.log(1);");  // from the folder
}

TEST(ServiceHttp, PageDesCollaborateursPrefereeAIndex) {
    ServiceEnMarche service;
    service.runtime().definirPagesEmbarquees(
        [](std::string_view chemin) -> std::optional<std::string> {
            if (chemin == "index.html") return "<html><head></head>proprietaire</html>";
            if (chemin == "collaborateur.html") return "<html><head></head>collaborateur</html>";
            return std::nullopt;
        });
    // The root, an invitation link and an arbitrary page route all give the collaborators' page,
    // although the provider offers index.html too.
    for (const std::string cible : {"/", "/rejoindre-equipe?invite=123456", "/equipe"}) {
        EXPECT_EQ(
            service.get(cible).corps,
            R"(<html><head><meta name="zelvar-wifi-host" content="1" /></head>collaborateur</html>)")
            << cible;
    }
    // Asked by name, each file is served as it stands.
    EXPECT_EQ(service.get("/index.html").corps, "<html><head></head>proprietaire</html>");
}

TEST(ServiceHttp, PageIntrouvableEtPageSansHead) {
    ServiceEnMarche service;
    service.runtime().definirPagesEmbarquees(
        [](std::string_view chemin) -> std::optional<std::string> {
            // A page with no head at all, holding one byte, 0xFF, that cannot occur in UTF-8.
            if (chemin == "index.html") return "<p>\xFF</p>";
            return std::nullopt;
        });
    // With no closing head tag to insert before, the meta tag goes in front of the whole page. The
    // stray byte comes out as U+FFFD, whose UTF-8 form is EF BF BD.
    EXPECT_EQ(
        service.get("/").corps,
        std::string(R"(<meta name="zelvar-wifi-host" content="1" /><p>)") + "\xEF\xBF\xBD</p>");

    // A second runtime with no embedded pages and a folder that does not exist: it still starts,
    // and a page route answers 404 with its own text instead of the usual Not Found.
    OptionsRuntime options;
    options.dossierPages = "/nulle/part";
    options.dossierDonnees = std::nullopt;
    WifiRuntime vide(std::move(options));
    const auto demarre =
        demarrerServeurWifi(vide, {{"port", test::portLibre()}, {"snapshotJson", "{}"}});
    ASSERT_TRUE(demarre.ok);
    // The port is read from the answer because the service may settle on another one than the port
    // asked for.
    const auto port = json::parse(demarre.valeur.get<std::string>())["port"].get<std::uint16_t>();
    const auto r = test::requete(port, "GET", "/equipe");
    EXPECT_EQ(r.code, 404);
    EXPECT_EQ(r.corps, "index.html introuvable");
    arreterServeurWifi(vide, {});
}

TEST(ServiceHttp, TeteTropLongueFermeeSansReponse) {
    ServiceEnMarche service;
    const std::string tete = "GET / HTTP/1.1\r\nX: " + std::string(70'000, 'a') + "\r\n\r\n";
    // Three heads that get no answer at all: one of more than 70,000 bytes, one whose request line
    // has no target, and one whose sender closes its writing side before the blank line that ends
    // a head.
    EXPECT_FALSE(test::envoyerBrut(service.port(), tete).recue);
    EXPECT_FALSE(test::envoyerBrut(service.port(), "GET\r\n\r\n").recue);
    EXPECT_FALSE(test::envoyerBrut(service.port(), "GET / HTTP/1.1\r\n", true).recue);
}

TEST(ServiceHttp, CorpsPlusCourtQueLaLongueurAnnonceeApresFermeture) {
    ServiceEnMarche service;
    const std::string jeton = service.connecter("gest", "pin-Gest", "mdp-Gest");
    // Four body bytes are sent against ten announced. Closing the writing side then tells the
    // service that the other six will not come, so it need not wait for its delay.
    const std::string requete = "POST /api/wifi/mutate HTTP/1.1\r\nAuthorization: Bearer " + jeton +
                                "\r\nContent-Type: application/json\r\nContent-Length: "
                                "10\r\n\r\n{\"a\"";
    const auto r = test::envoyerBrut(service.port(), requete, /*fermerEcriture=*/true);
    ASSERT_TRUE(r.recue);
    EXPECT_EQ(r.code, 400);  // read as an empty object
    EXPECT_EQ(r.corpsJson()["erreur"], "Paramètres de mutation incomplets (table/op_uuid).");
}

TEST(ServiceHttp, CorpsQuiNArriveJamaisTraiteApresLeDelai) {
    ServiceEnMarche service(300ms);
    // Thirteen of the hundred announced bytes are sent and the socket stays open for writing, so
    // only the 300 ms delay can end the wait.
    const std::string requete =
        "POST /api/wifi/rejoindre HTTP/1.1\r\nContent-Type: application/json\r\n"
        "Content-Length: 100\r\n\r\n{\"code\":\"1234";
    const auto debut = std::chrono::steady_clock::now();
    const auto r = test::envoyerBrut(service.port(), requete);
    ASSERT_TRUE(r.recue);
    // Unlike an unfinished head, an unfinished body still gets an answer.
    EXPECT_EQ(r.code, 404);
    // Ten times the delay, which leaves room for a slow machine while still proving that the wait
    // is bounded.
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 3s);
}

TEST(ServiceHttp, ClientMuetFermeApresLeDelai) {
    ServiceEnMarche service(300ms);
    const auto debut = std::chrono::steady_clock::now();
    // The head stops in the middle of the request line and the socket stays open; the service must
    // end it without an answer.
    const auto r = test::envoyerBrut(service.port(), "GET / HT");
    EXPECT_FALSE(r.recue);
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 3s);
}

// Returns a listening socket that the caller must close, or -1 when the port cannot be bound or
// listened on, in which case the socket is closed here. Binding to all interfaces makes the port
// taken whichever local address the service would use.
int ecouter(std::uint16_t port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_port = htons(port);
    adresse.sin_addr.s_addr = htonl(INADDR_ANY);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse) != 0 ||
        ::listen(fd, 1) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A base port whose next ten ports are all free now.
std::uint16_t plageLibre() {
    for (int essai = 0; essai < 50; ++essai) {
        // The process id spreads test processes that run at the same time, and each try moves on
        // by 101 ports, more than the ten being probed. With process id 1000 the first try gives
        // 20000 + 37000 % 30000 = 27000 and the second 27101.
        const std::uint16_t base =
            static_cast<std::uint16_t>(20'000 + (::getpid() * 37 + essai * 101) % 30'000);
        std::vector<int> fds;
        // All ten sockets are held together, and the first failure ends the probe, so a count of
        // ten means that the whole range was free.
        for (int i = 0; i < 10; ++i) {
            const int fd = ecouter(static_cast<std::uint16_t>(base + i));
            if (fd < 0) break;
            fds.push_back(fd);
        }
        const bool libre = fds.size() == 10;
        // Closed whether the range was free or not, since the caller binds these ports itself.
        for (int fd : fds) ::close(fd);
        if (libre) return base;
    }
    throw std::runtime_error("aucune plage libre");
}

TEST(ServiceHttp, PortsOccupes) {
    const std::uint16_t base = plageLibre();
    std::vector<int> occupes{ecouter(base)};
    WifiRuntime runtime(OptionsRuntime{.dossierDonnees = std::nullopt});
    // Asks for the same base port at each call, so the port in the returned status shows where the
    // service went instead.
    auto statut = [&] {
        const auto r = demarrerServeurWifi(runtime, {{"port", base}, {"snapshotJson", "{}"}});
        EXPECT_TRUE(r.ok) << r.erreur;
        return json::parse(r.valeur.get<std::string>());
    };
    EXPECT_EQ(statut()["port"], base + 1);
    // The stop frees base + 1, which the loop below must be able to take itself.
    arreterServeurWifi(runtime, {});
    for (int i = 1; i < 10; ++i) occupes.push_back(ecouter(static_cast<std::uint16_t>(base + i)));
    const json s = statut();
    const int port = s["port"].get<int>();
    // With base to base + 9 all taken, the service must find a port outside that range rather than
    // fail.
    EXPECT_TRUE(port < base || port > base + 9) << port;
    // The address given to clients must carry the port really in use, not the one asked for.
    EXPECT_EQ(s["url_base"], "http://" + s["ip"].get<std::string>() + ":" + std::to_string(port));
    EXPECT_EQ(test::requete(static_cast<std::uint16_t>(port), "GET", "/api/wifi/info").code, 200);
    arreterServeurWifi(runtime, {});
    for (int fd : occupes) ::close(fd);
}

TEST(ServiceHttp, ArretEffectifImmediatement) {
    ServiceEnMarche service;
    ASSERT_EQ(service.get("/api/wifi/info").code, 200);
    const auto debut = std::chrono::steady_clock::now();
    arreterServeurWifi(service.runtime(), {});
    EXPECT_LT(std::chrono::steady_clock::now() - debut, 100ms);
    EXPECT_FALSE(service.get("/api/wifi/info").recue);
    // The status can still be asked for after a stop; it reports an inactive service with no
    // address.
    const json statut =
        json::parse(etatServeurWifi(service.runtime(), {}).valeur.get<std::string>());
    EXPECT_EQ(statut["actif"], false);
    EXPECT_EQ(statut["url_base"], "");
}

// The accept loop takes its time on a loaded machine.
void attendreConnexions(ServiceEnMarche& service, std::size_t n) {
    // Polls for about two seconds at most. The check after the loop is an equality, so too many
    // connections fail as well as too few.
    for (int i = 0; i < 100 && service.runtime().service().connexionsOuvertes() < n; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(service.runtime().service().connexionsOuvertes(), n);
}

TEST(ServiceHttp, PlafondDeConnexionsSansBloquerLeService) {
    ServiceEnMarche service(400ms, /*connexionsMax=*/4);
    std::vector<int> muets;
    // These clients connect and send nothing, which fills all four places.
    for (int i = 0; i < 4; ++i) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_port = htons(service.port());
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&adresse), sizeof adresse), 0);
        muets.push_back(fd);
    }
    // A connect can succeed as soon as the system has queued it, before the service accepts it, so
    // the test waits until all four are counted.
    attendreConnexions(service, 4);
    // The fifth client takes the place of the one that has been silent longest.
    const auto r = service.get("/api/wifi/info");
    EXPECT_EQ(r.code, 200);
    // The evicted connection is closed on its own strand, so for a moment it is still counted.
    for (int i = 0; i < 100 && service.runtime().service().connexionsOuvertes() > 4; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    // An upper bound only: the 400 ms delay may also have closed some of the silent clients by
    // now.
    EXPECT_LE(service.runtime().service().connexionsOuvertes(), 4U);
    for (int fd : muets) ::close(fd);
}

// True once the service has closed this socket (end of stream or reset).
bool fermeeParLeService(int fd) {
    // The zero timeout keeps the check from blocking; a socket with nothing pending counts as
    // still open.
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    char octet;
    // An end of stream gives 0 and a reset gives -1. A waiting byte gives 1, so the socket counts
    // as open, and that byte is consumed.
    return ::recv(fd, &octet, 1, MSG_DONTWAIT) <= 0;
}

// Clients that trickle one byte now and then keep every slot: a new client still gets in at
// once (the one reading longest makes room), and none of them outlives the head's deadline.
TEST(ServiceHttp, ClientsAuCompteGouttesNeBloquentPersonne) {
    // A byte arrives about every 200 ms, far below the 5 s delay, so that delay cannot close these
    // clients; the 1500 ms allowed for the whole head must.
    ServiceEnMarche service(5s, /*connexionsMax=*/8, /*delaiTete=*/1500ms);
    std::vector<int> lents;
    for (int i = 0; i < 8; ++i) lents.push_back(test::connecterBrut(service.port()));
    std::atomic<bool> fin{false};
    std::thread goutte([&] {
        while (!fin) {
            // Some of these sockets get closed by the service while the thread runs. Without
            // MSG_NOSIGNAL, a send on one would raise SIGPIPE and end the test process.
            for (int fd : lents) (void)::send(fd, "G", 1, MSG_NOSIGNAL);
            std::this_thread::sleep_for(200ms);
        }
    });
    attendreConnexions(service, 8);
    for (int i = 0; i < 3; ++i) {
        const auto debut = std::chrono::steady_clock::now();
        EXPECT_EQ(service.get("/api/wifi/info").code, 200);
        EXPECT_LT(std::chrono::steady_clock::now() - debut, 6s);
    }
    // Longer than the 1500 ms deadline, so clients that were not evicted for the three requests
    // have run out of time too.
    std::this_thread::sleep_for(2s);
    int fermees = 0;
    for (int fd : lents) fermees += fermeeParLeService(fd) ? 1 : 0;
    EXPECT_EQ(fermees, 8);
    // The thread is stopped before the sockets are closed; otherwise it could write to a
    // descriptor number that has since been reused.
    fin = true;
    goutte.join();
    for (int fd : lents) ::close(fd);
}

// Unfinished bodies hold at most the budget across all connections: the oldest go first.
TEST(ServiceHttp, CorpsInachevesBornesEnMemoire) {
    ServiceEnMarche service(5s, 1024, 10s, /*corpsEnAttenteMax=*/2 * 1024 * 1024);
    const std::string tete = "POST /api/wifi/mutate HTTP/1.1\r\nContent-Length: 4194304\r\n\r\n";
    // Two pieces make 1400 KiB and fit the 2048 KiB budget, three make 2100 KiB and do not, so the
    // third client already pushes out the first.
    const std::string morceau(700 * 1024, 'a');
    std::vector<int> gros;
    for (int i = 0; i < 8; ++i) {
        const int fd = test::connecterBrut(service.port());
        (void)::send(fd, tete.data(), tete.size(), MSG_NOSIGNAL);
        (void)::send(fd, morceau.data(), morceau.size(), MSG_NOSIGNAL);
        gros.push_back(fd);
        // Gives the service time to read this piece before the counter is checked, and keeps the
        // clients' ages clearly apart.
        std::this_thread::sleep_for(100ms);
        EXPECT_LE(service.runtime().service().octetsCorpsEnAttente(), 2U * 1024 * 1024) << i;
    }
    EXPECT_TRUE(fermeeParLeService(gros.front()));
    EXPECT_FALSE(fermeeParLeService(gros.back()));
    EXPECT_EQ(service.get("/api/wifi/info").code, 200);
    for (int fd : gros) ::close(fd);
    std::this_thread::sleep_for(300ms);
    // Bytes held for evicted and for closed connections must both be given back, or the budget
    // would shrink over time.
    EXPECT_EQ(service.runtime().service().octetsCorpsEnAttente(), 0U);
}

TEST(ServiceHttp, AdresseLanJamaisBoucleNiLiaisonLocaleSaufRepli) {
    const std::string adresse = adresseLan();
    EXPECT_FALSE(adresse.starts_with("169.254."));
    EXPECT_TRUE(adresse == "127.0.0.1" || !adresse.starts_with("127."));
}

}  // namespace
}  // namespace lan
