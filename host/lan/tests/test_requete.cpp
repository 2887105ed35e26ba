/*
 * Feeds raw HTTP bytes to LecteurRequete and checks the resulting state, the request fields and
 * the refusal code. A table of requests is replayed in several piece sizes, with finDeFlux called
 * only when the bytes run out before the reader has decided. Further tests pin down the size
 * limits of head and body, the syntax of lengths, the headers kept in the request, and the reading
 * of Accept-Encoding values.
 */
#include <gtest/gtest.h>

#include "lan/requete.hpp"

namespace lan {
namespace {

// One table row: the bytes sent and what must come out of them. A nonzero `refus` goes with
// Complete, not Abandon: the request was understood well enough to be answered with that code. The
// text fields are compared only for Complete rows, so Abandon rows leave them empty.
struct Cas {
    std::string nom;
    std::string octets;
    EtatLecture etat;
    std::string methode, chemin, requete, jeton, corps;
    int refus = 0;
};

// The table runs under the suite name Tableau/LectureRequete, so the plain TESTs below can reuse
// the name LectureRequete without clashing with this fixture.
class LectureRequete : public testing::TestWithParam<Cas> {};

// The same bytes give the same request whether they arrive at once, byte by byte or in pieces.
TEST_P(LectureRequete, MemeResultatQuelQueSoitLeDecoupage) {
    const Cas& c = GetParam();
    // The first size passes everything in one call, and its + 1 keeps the step above zero even for
    // an empty text. Size 1 cuts between every CR and LF, and 7 cuts at places unrelated to the
    // line ends.
    for (const std::size_t morceau :
         {c.octets.size() + 1, std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        LecteurRequete lecteur;
        EtatLecture etat = EtatLecture::EnCours;
        // Feeding stops as soon as the reader decides. In "corps_exact", one-byte pieces never
        // deliver EXTRA, while the single piece delivers it along with the body; both must give
        // "abcd".
        for (std::size_t i = 0; i < c.octets.size() && etat == EtatLecture::EnCours; i += morceau) {
            etat = lecteur.alimenter(std::string_view(c.octets).substr(i, morceau));
        }
        // The end of the stream settles what the bytes left open: a body cut short becomes
        // Complete with what arrived ("abcd" for 10 announced), whereas a head without its blank
        // line becomes Abandon.
        if (etat == EtatLecture::EnCours) etat = lecteur.finDeFlux();
        ASSERT_EQ(etat, c.etat) << "morceaux de " << morceau;
        if (etat != EtatLecture::Complete) continue;
        const Requete& r = lecteur.requete();
        EXPECT_EQ(r.methode, c.methode);
        EXPECT_EQ(r.chemin, c.chemin);
        EXPECT_EQ(r.requete, c.requete);
        EXPECT_EQ(r.jeton, c.jeton);
        EXPECT_EQ(r.corps, c.corps);
        EXPECT_EQ(r.refus, c.refus);
    }
}

// The rows show that the path is percent-decoded ("..%2Fb.css" gives "../b.css") while the query
// stays raw. The length limit is inclusive: 4194304 is accepted and 4194305 gives 413. The last
// lambda names each test after `nom`, which must therefore be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Tableau, LectureRequete,
    testing::Values(
        Cas{"simple", "GET /api/wifi/info HTTP/1.1\r\nHost: x\r\n\r\n", EtatLecture::Complete,
            "GET", "/api/wifi/info", "", "", ""},
        Cas{"requete_brute", "GET /api/wifi/salt?identifiant=J%C3%A9r%20me&x=1 HTTP/1.1\r\n\r\n",
            EtatLecture::Complete, "GET", "/api/wifi/salt", "identifiant=J%C3%A9r%20me&x=1", "",
            ""},
        Cas{"chemin_decode", "GET /a/..%2Fb.css?q HTTP/1.1\r\n\r\n", EtatLecture::Complete, "GET",
            "/a/../b.css", "q", "", ""},
        Cas{"corps_exact", "POST /p HTTP/1.1\r\nContent-Length: 4\r\n\r\nabcdEXTRA",
            EtatLecture::Complete, "POST", "/p", "", "", "abcd"},
        Cas{"corps_plus_court_que_annonce", "POST /p HTTP/1.1\r\nContent-Length: 10\r\n\r\nabcd",
            EtatLecture::Complete, "POST", "/p", "", "", "abcd"},
        // A length that is not plain digits, or said twice, or a body sent in pieces: answered
        // 400 or 501 without reading a body two readers could cut differently.
        Cas{"longueur_avec_plus", "POST /p HTTP/1.1\r\ncontent-length: +2\r\n\r\nabc",
            EtatLecture::Complete, "POST", "/p", "", "", "", 400},
        Cas{"longueur_negative", "POST /p HTTP/1.1\r\nContent-Length: -2\r\n\r\nabc",
            EtatLecture::Complete, "POST", "/p", "", "", "", 400},
        Cas{"longueur_debordante",
            "POST /p HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\nab",
            EtatLecture::Complete, "POST", "/p", "", "", "", 400},
        Cas{"longueur_non_numerique", "POST /p HTTP/1.1\r\nContent-Length: 1a\r\n\r\nab",
            EtatLecture::Complete, "POST", "/p", "", "", "", 400},
        Cas{"longueur_vide", "POST /p HTTP/1.1\r\nContent-Length:\r\n\r\nab", EtatLecture::Complete,
            "POST", "/p", "", "", "", 400},
        Cas{"longueur_repetee",
            "POST /p HTTP/1.1\r\nContent-Length: 2\r\nContent-Length: 2\r\n\r\nab",
            EtatLecture::Complete, "POST", "/p", "", "", "", 400},
        Cas{"longueur_trop_grande", "POST /p HTTP/1.1\r\nContent-Length: 4194305\r\n\r\nab",
            EtatLecture::Complete, "POST", "/p", "", "", "", 413},
        Cas{"longueur_maximale_puis_coupee",
            "POST /p HTTP/1.1\r\nContent-Length: 4194304\r\n\r\nab", EtatLecture::Complete, "POST",
            "/p", "", "", "ab", 0},
        Cas{"transfer_encoding", "POST /p HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab",
            EtatLecture::Complete, "POST", "/p", "", "", "", 501},
        Cas{"transfer_encoding_et_longueur",
            "POST /p HTTP/1.1\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\nab",
            EtatLecture::Complete, "POST", "/p", "", "", "", 501},
        Cas{"bearer", "GET / HTTP/1.1\r\nAuthorization: Bearer abc \r\n\r\n", EtatLecture::Complete,
            "GET", "/", "", "abc", ""},
        Cas{"bearer_minuscule_espaces", "GET / HTTP/1.1\r\nauthorization: bearer  tok \r\n\r\n",
            EtatLecture::Complete, "GET", "/", "", "tok", ""},
        Cas{"basic_ne_donne_rien", "GET / HTTP/1.1\r\nAuthorization: Basic YWI6Y2Q=\r\n\r\n",
            EtatLecture::Complete, "GET", "/", "", "", ""},
        Cas{"bearer_majuscules_ne_donne_rien",
            "GET / HTTP/1.1\r\nAuthorization: BEARER abc\r\n\r\n", EtatLecture::Complete, "GET",
            "/", "", "", ""},
        Cas{"bearer_sans_valeur", "GET / HTTP/1.1\r\nAuthorization: Bearer \r\n\r\n",
            EtatLecture::Complete, "GET", "/", "", "", ""},
        Cas{"dernier_authorization_gagne",
            "GET / HTTP/1.1\r\nAuthorization: Bearer a\r\nAuthorization: Bearer b\r\n\r\n",
            EtatLecture::Complete, "GET", "/", "", "b", ""},
        Cas{"lignes_sans_cr_et_sans_deux_points", "GET /x HTTP/1.1\nbizarre\r\nA: b\r\n\r\n",
            EtatLecture::Complete, "GET", "/x", "", "", ""},
        Cas{"sans_cible", "GET\r\n\r\n", EtatLecture::Abandon, "", "", "", "", ""},
        Cas{"ligne_vide", "\r\n\r\n", EtatLecture::Abandon, "", "", "", "", ""},
        Cas{"tete_incomplete", "GET / HTTP/1.1\r\nHost: x\r\n", EtatLecture::Abandon, "", "", "",
            "", ""}),
    [](const testing::TestParamInfo<Cas>& info) { return info.param.nom; });

// Builds a head of exactly `total` bytes, final blank line included: 19 for the start, 4 for the
// end, the rest filler, so 65,536 gives 65,513 letters. `total` must be at least 23, or the
// unsigned subtraction wraps around.
std::string teteDeTaille(std::size_t total) {
    const std::string debut = "GET / HTTP/1.1\r\nX: ";
    return debut + std::string(total - debut.size() - 4, 'a') + "\r\n\r\n";
}

// The limit counts the closing blank line and is inclusive: 65,536 bytes pass, one more is
// abandoned.
TEST(LectureRequete, TeteLimiteeA64KiB) {
    LecteurRequete juste;
    EXPECT_EQ(juste.alimenter(teteDeTaille(65'536)), EtatLecture::Complete);
    LecteurRequete tropLongue;
    EXPECT_EQ(tropLongue.alimenter(teteDeTaille(65'537)), EtatLecture::Abandon);
    // No line end ever comes here, so the reader has to give up during alimenter itself, without
    // waiting for finDeFlux; otherwise an endless line would keep growing in memory.
    LecteurRequete sansFin;
    EXPECT_EQ(sansFin.alimenter(std::string(70'000, 'a')), EtatLecture::Abandon);
}

TEST(LectureRequete, CorpsLimiteA4MiB) {
    LecteurRequete lecteur;
    // Only 1 MiB of body is sent, below the 4 MiB limit, so the refusal can come only from the
    // announced 9,000,000.
    const std::string tete = "POST /p HTTP/1.1\r\nContent-Length: 9000000\r\n\r\n";
    // Refused at once (413): nothing of the body is read or kept.
    EXPECT_EQ(lecteur.alimenter(tete + std::string(1 << 20, 'x')), EtatLecture::Complete);
    EXPECT_EQ(lecteur.requete().refus, 413);
    EXPECT_EQ(lecteur.requete().corps.size(), 0U);
}

TEST(LectureRequete, LongueurDeCorps) {
    EXPECT_EQ(lireLongueur("12"), 12U);
    // This length is above the 4 MiB body limit and is still returned: lireLongueur judges only
    // the syntax, and the limit is applied separately.
    EXPECT_EQ(lireLongueur("5000000"), 5'000'000U);
    // An empty text must give nullopt and not 0, otherwise a Content-Length without a value would
    // pass for an empty body instead of the 400 expected in the table.
    for (const std::string_view mauvaise : {"+12", "", "+", "1 2", "-1", "0x10", "1.0"}) {
        EXPECT_EQ(lireLongueur(mauvaise), std::nullopt) << mauvaise;
    }
}

// The content type is lowercased and loses its parameters, the host keeps its port, and the cookie
// is found between two others with the space before the semicolon trimmed.
TEST(LectureRequete, EntetesDuCorpsEtDeLAppareil) {
    LecteurRequete lecteur;
    ASSERT_EQ(lecteur.alimenter("POST /p HTTP/1.1\r\nHost: collab.test:47820\r\n"
                                "Content-Type: Application/JSON; charset=utf-8\r\n"
                                "Cookie: a=1; zelvar_appareil=abc ; b=2\r\n\r\n"),
              EtatLecture::Complete);
    EXPECT_EQ(lecteur.requete().typeContenu, "application/json");
    EXPECT_EQ(lecteur.requete().hote, "collab.test:47820");
    EXPECT_EQ(lecteur.requete().appareil, "abc");
    // The cookie name must match whole, not just as a prefix, and a cookie that is not found gives
    // an empty text.
    EXPECT_EQ(valeurCookie("zelvar_appareilx=1; y=2", kCookieAppareil), "");
}

}  // namespace
}  // namespace lan

namespace lan {
namespace {

// Codings are compared as whole names without regard to case, so "gzipx" does not count, while
// "x-gzip" does, as the old alias of gzip. A weight of zero refuses the coding however it is
// written ("q=0" or "q=0.000"), and any positive one accepts it.
TEST(AccepteGzip, ValeursDAcceptEncoding) {
    const std::pair<std::string_view, bool> cas[] = {
        {"gzip", true},
        {"gzip, deflate, br", true},
        {"br, GZIP;q=0.5", true},
        {"gzip;q=0", false},
        {"gzip; q=0.000", false},
        {"deflate", false},
        {"", false},
        {"x-gzip", true},
        {"gzipx", false},
        {"identity, *;q=0", false},
    };
    for (const auto& [valeur, attendu] : cas) EXPECT_EQ(accepteGzip(valeur), attendu) << valeur;
}

}  // namespace
}  // namespace lan
