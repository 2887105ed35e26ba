// Page files as browsers of the network get them: shared bytes, cache rules, the icon, and the
// page folder on disk that never leads elsewhere.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "lan/pages.hpp"
#include "lan/service_http.hpp"
#include "socket_essai.hpp"
#include "support.hpp"

namespace lan {
namespace {

using namespace std::chrono_literals;

long memoireResidenteKo() {
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne)) {
        if (ligne.rfind("VmRSS:", 0) == 0) return std::stol(ligne.substr(6));
    }
    return -1;
}

constexpr std::size_t kGrosFichier = 2'200'000;  // the size of the PDF worker script

// Each packaged file is decompressed once; every answer sends the same bytes.
TEST(PagesPartagees, UnSeulExemplaireParFichier) {
    auto decompressions = std::make_shared<std::atomic<int>>(0);
    Pages pages(
        [decompressions](std::string_view chemin) -> std::optional<std::string> {
            if (chemin != "assets/moteur.worker-HGC82uMb.js" && chemin != "index.html") {
                return std::nullopt;
            }
            ++*decompressions;
            return chemin == "index.html" ? std::string("<head></head>")
                                          : std::string(kGrosFichier, 'w');
        },
        {});
    const auto premiere = pages.servir("/assets/moteur.worker-HGC82uMb.js");
    for (int i = 0; i < 1000; ++i) {
        const auto r = pages.servir("/assets/moteur.worker-HGC82uMb.js");
        ASSERT_EQ(r.corps.size(), 1U);
        EXPECT_EQ(r.corps[0].get(), premiere.corps[0].get());
    }
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pages.servir("/equipe").code, 200);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(pages.servir("/assets/absent-12345678.js").code, 404);
    EXPECT_EQ(decompressions->load(), 2);  // the worker and index.html, once each
}

// A thousand clients ask for a 2.2 MB file and read nothing: the service holds the file once
// and the answers' own bytes stay tiny, whatever the clients do.
TEST(PagesPartagees, MilleLecteursLentsSansCopie) {
    test::DossierTemporaire donnees;
    OptionsRuntime options;
    options.dossierDonnees = donnees.chemin();
    options.dossierPages.clear();
    options.pagesEmbarquees = [](std::string_view chemin) -> std::optional<std::string> {
        if (chemin == "assets/moteur.worker-HGC82uMb.js") return std::string(kGrosFichier, 'w');
        return std::nullopt;
    };
    WifiRuntime runtime(std::move(options));
    const auto demarre = demarrerServeurWifi(
        runtime, {{"port", test::portLibre()}, {"snapshotJson", test::snapshotExemple().dump()}});
    ASSERT_TRUE(demarre.ok) << demarre.erreur;
    const auto port = json::parse(demarre.valeur.get<std::string>())["port"].get<std::uint16_t>();
    const long avant = memoireResidenteKo();
    const std::string demande =
        "GET /assets/moteur.worker-HGC82uMb.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    std::vector<int> lecteurs;
    for (int i = 0; i < 1000; ++i) {
        const int fd = test::connecterBrut(port);
        ASSERT_GE(fd, 0);
        const int petit = 4096;  // reads nothing: the answer waits in the service
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&petit),
                     sizeof petit);
        (void)test::envoyer(fd, demande.data(), demande.size());
        lecteurs.push_back(fd);
    }
    for (int i = 0; i < 100 && runtime.service().connexionsOuvertes() < 1000; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(500ms);
    EXPECT_LT(runtime.service().octetsReponsesEnAttente(), 1000U * 1024);
    const long pendant = memoireResidenteKo();
    // Memory is only comparable without the sanitizers' own bookkeeping.
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_LT(pendant - avant, 200 * 1024) << "avant " << avant << " Ko, pendant " << pendant;
#endif
#ifdef _WIN32
    // Wine's socket emulation walks a thousand waiting sockets slowly: the new client is served,
    // but on a busy machine after more than the usual 10 s.
    constexpr auto attenteNouveau = std::chrono::seconds(40);
#else
    constexpr auto attenteNouveau = std::chrono::seconds(10);
#endif
    EXPECT_EQ(test::envoyerBrut(port, "GET /api/wifi/info HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", false,
                                attenteNouveau)
                  .code,
              200);
    for (const int fd : lecteurs) test::fermerSocket(fd);
    for (int i = 0; i < 250 && runtime.service().connexionsOuvertes() > 0; ++i) {
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_EQ(runtime.service().octetsReponsesEnAttente(), 0U);
    arreterServeurWifi(runtime, {});
}

TEST(CachePages, FichiersAEmpreinteGardesLeResteJamais) {
    const std::pair<std::string_view, bool> cas[] = {
        {"assets/index-Bx_CpWMY.js", true},
        {"assets/profilTelephone--4f--wAs.js", true},
        {"assets/brouillons-M29LP1p-.js", true},
        {"assets/racine-DAjDCiOX.css", true},
        {"assets/app.js", false},
        {"assets/icones/x-Bx_CpWMY.svg", true},
        {"index-Bx_CpWMY.js", false},
        {"assets/index-Bx_Cp.WMY.js", false},
        {"assets/indexBx_CpWMYx.js", false},
        {"assets/-Bx_CpWMY.js", false},
    };
    for (const auto& [chemin, attendu] : cas)
        EXPECT_EQ(estFichierEmpreinte(chemin), attendu) << chemin;
}

TEST(CachePages, EntetesSurLeReseau) {
    test::ServiceEnMarche service;
    service.runtime().definirPagesEmbarquees(
        [](std::string_view chemin) -> std::optional<std::string> {
            if (chemin == "index.html") return "<head></head>";
            if (chemin == "assets/index-Bx_CpWMY.js") return "1;";
            if (chemin == "favicon.svg") return "<svg/>";
            return std::nullopt;
        });
    const auto fichier = service.get("/assets/index-Bx_CpWMY.js");
    EXPECT_EQ(fichier.code, 200);
    EXPECT_EQ(fichier.entete("cache-control"), "public, max-age=31536000, immutable");
    for (const char* cible : {"/", "/index.html", "/equipe", "/api/wifi/info", "/assets/app.js"}) {
        EXPECT_EQ(service.get(cible).entete("cache-control"), "no-store") << cible;
    }
    const auto icone = service.get("/favicon.ico");
    EXPECT_EQ(icone.code, 200);
    EXPECT_EQ(icone.corps, "<svg/>");
    EXPECT_EQ(icone.entete("content-type"), "image/svg+xml");
}

// The page folder on disk never hands out a file through a symbolic link, at any step.
TEST(DossierPages, JamaisParUnLienSymbolique) {
    test::ServiceEnMarche service;
    test::DossierTemporaire ailleurs;
    std::ofstream(ailleurs.chemin() / "secret.css") << "secret";
    std::filesystem::create_directories(ailleurs.chemin() / "sous");
    std::ofstream(ailleurs.chemin() / "sous" / "x.css") << "secret";
    const auto pages = service.runtime().options().dossierPages;
    std::error_code ec;
    std::filesystem::create_symlink(ailleurs.chemin() / "secret.css", pages / "lien.css", ec);
    // Windows gives symbolic links only to privileged accounts (and Wine none at all).
    if (ec) GTEST_SKIP() << "pas de lien symbolique ici : " << ec.message();
    std::filesystem::create_symlink(ailleurs.chemin() / "sous", pages / "assets" / "sous");
    std::filesystem::create_symlink("/etc/hostname", pages / "hote.css");
    for (const char* cible : {"/lien.css", "/assets/sous/x.css", "/hote.css"}) {
        const auto r = service.get(cible);
        EXPECT_EQ(r.code, 404) << cible;
        EXPECT_EQ(r.corps.find("secret"), std::string::npos);
    }
    EXPECT_EQ(service.get("/assets/app.js").corps, "console.log(1);");
}

// An installed host serves only its packaged files: the folder beside the working folder is a
// development build's.
TEST(DossierPages, SeulementDansUneVersionDeDeveloppement) {
#ifdef FERROLIA_LAN_PAGES_DISQUE
    EXPECT_EQ(OptionsRuntime{}.dossierPages, "../dist");
#else
    EXPECT_TRUE(OptionsRuntime{}.dossierPages.empty());
#endif
}

}  // namespace
}  // namespace lan
