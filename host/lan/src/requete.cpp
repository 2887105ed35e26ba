/*
 * Reads one HTTP request from bytes that arrive in pieces of any size. alimenter gathers the head
 * up to its blank line, lireTete fills requete_ from it, and ajouterCorps then collects the body
 * up to the declared length. The state leaves EnCours once, for Complete or Abandon, and further
 * bytes are then ignored. A head that can be read but not accepted ends as Complete with a code in
 * refus, so that it can still be answered.
 */
#include "lan/requete.hpp"

#include <algorithm>
#include <vector>

#include "lan/texte.hpp"

namespace lan {

namespace {

constexpr std::string_view kFinTete = "\r\n\r\n";

bool estEspace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Runs of spaces count as one separator, so no word is empty. The words are views into ligne and
// must not outlive its text.
std::vector<std::string_view> mots(std::string_view ligne) {
    std::vector<std::string_view> resultat;
    std::size_t i = 0;
    while (i < ligne.size()) {
        while (i < ligne.size() && estEspace(ligne[i])) ++i;
        const std::size_t debut = i;
        while (i < ligne.size() && !estEspace(ligne[i])) ++i;
        if (i > debut) resultat.push_back(ligne.substr(debut, i - debut));
    }
    return resultat;
}

}  // namespace

// The first gzip entry decides and later ones are not looked at. In "br, gzip;q=0.5" the 5 is
// neither a zero nor a dot, so gzip is accepted; in "gzip;q=0.00" nothing else is left and it is
// refused.
bool accepteGzip(std::string_view valeur) {
    while (!valeur.empty()) {
        const std::size_t virgule = valeur.find(',');
        const std::string_view element = valeur.substr(0, virgule);
        const std::size_t pointVirgule = element.find(';');
        const std::string nom = minuscules(rogner(element.substr(0, pointVirgule)));
        if (nom == "gzip" || nom == "x-gzip") {
            if (pointVirgule == std::string_view::npos) return true;
            // "q=0" (or 0.0, 0.00 …) refuses it; any other weight accepts it.
            std::string_view q = rogner(element.substr(pointVirgule + 1));
            if (!q.starts_with("q=") && !q.starts_with("Q=")) return true;
            q.remove_prefix(2);
            return q.find_first_not_of("0.") != std::string_view::npos;
        }
        if (virgule == std::string_view::npos) break;
        valeur.remove_prefix(virgule + 1);
    }
    return false;
}

// Digits only: an empty value, a sign or an inner space gives nullopt, never a partial number.
std::optional<std::size_t> lireLongueur(std::string_view valeur) {
    if (valeur.empty()) return std::nullopt;
    std::size_t n = 0;
    for (const char c : valeur) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto chiffre = static_cast<std::size_t>(c - '0');
        // Tested before multiplying, since the product could wrap unnoticed. If the maximum were
        // 255, n = 25 would allow a 5 (250 / 10 = 25) but not a 6 (249 / 10 = 24).
        if (n > (SIZE_MAX - chiffre) / 10) return std::nullopt;  // overflow
        n = n * 10 + chiffre;
    }
    return n;
}

// The first pair with exactly this name wins, case included. Only the first '=' splits a pair, so
// asking for b in "a=1; b=x=y" gives "x=y". An absent cookie and an empty one both return an empty
// string.
std::string valeurCookie(std::string_view entete, std::string_view nom) {
    while (!entete.empty()) {
        const std::size_t pv = entete.find(';');
        const std::string_view paire = rogner(entete.substr(0, pv));
        const std::size_t egal = paire.find('=');
        if (egal != std::string_view::npos && rogner(paire.substr(0, egal)) == nom) {
            return std::string(rogner(paire.substr(egal + 1)));
        }
        if (pv == std::string_view::npos) break;
        entete.remove_prefix(pv + 1);
    }
    return {};
}

EtatLecture LecteurRequete::alimenter(std::string_view octets) {
    if (etat_ != EtatLecture::EnCours) return etat_;
    if (!teteLue_) {
        const std::size_t dejaLu = tampon_.size();
        // tampon_ never grows past kTeteMax, so the subtraction cannot wrap. Bytes not taken stay
        // in octets and are handed to the body below.
        const std::size_t pris = std::min(octets.size(), kTeteMax - dejaLu);
        tampon_.append(octets.substr(0, pris));
        octets.remove_prefix(pris);
        // The blank line may be split between two calls, so the search steps back three bytes. If
        // 50 bytes were held and ended in "\r\n\r", it starts at 47 and matches once "\n" arrives.
        const std::size_t depuis = dejaLu >= 3 ? dejaLu - 3 : 0;
        const std::size_t fin = tampon_.find(kFinTete, depuis);
        if (fin == std::string::npos) {
            if (tampon_.size() >= kTeteMax) etat_ = EtatLecture::Abandon;
            return etat_;
        }
        // Both parts are copied out because tampon_ is emptied just after; the body goes to
        // requete_.corps instead.
        const std::string tete = tampon_.substr(0, fin);
        std::string reste = tampon_.substr(fin + kFinTete.size());
        tampon_.clear();
        tampon_.shrink_to_fit();
        if (!lireTete(tete)) {
            etat_ = EtatLecture::Abandon;
            return etat_;
        }
        teteLue_ = true;
        if (requete_.refus != 0) {
            // Answered without reading a body whose length cannot be trusted.
            etat_ = EtatLecture::Complete;
            return etat_;
        }
        // Body bytes that came with the head go first, then what is left of octets; swapping the
        // two calls would scramble the body. With a length of zero, this call completes the
        // request even when reste is empty.
        ajouterCorps(reste);
    }
    ajouterCorps(octets);
    return etat_;
}

// Once the head is read, the end of the stream completes the request with the body received so
// far, which may be shorter than the declared length.
EtatLecture LecteurRequete::finDeFlux() {
    if (etat_ == EtatLecture::EnCours) {
        etat_ = teteLue_ ? EtatLecture::Complete : EtatLecture::Abandon;
    }
    return etat_;
}

// Bytes past the declared length are dropped: with a length of 10 and 8 held, only 2 of 5 new
// bytes are kept. corps therefore never exceeds longueurCorps_, and the subtraction cannot wrap.
void LecteurRequete::ajouterCorps(std::string_view octets) {
    if (etat_ != EtatLecture::EnCours) return;
    const std::size_t manque = longueurCorps_ - requete_.corps.size();
    requete_.corps.append(octets.substr(0, std::min(manque, octets.size())));
    if (requete_.corps.size() >= longueurCorps_) etat_ = EtatLecture::Complete;
}

// Returns false only when the first line has fewer than two words. Faults in the headers go to
// refus instead, and the rest of the head is still read.
bool LecteurRequete::lireTete(std::string_view brute) {
    // The lines and words below are views into this copy, so it must last for the whole method;
    // what requete_ keeps is copied into its own strings.
    const std::string tete = utf8Valide(brute);
    std::vector<std::string_view> lignes;
    std::string_view reste = tete;
    while (true) {
        const std::size_t nl = reste.find('\n');
        std::string_view ligne = reste.substr(0, nl);
        // Lines may end in "\r\n" or in a bare "\n".
        if (!ligne.empty() && ligne.back() == '\r') ligne.remove_suffix(1);
        lignes.push_back(ligne);
        if (nl == std::string_view::npos) break;
        reste.remove_prefix(nl + 1);
    }
    const auto premiers = mots(lignes.front());
    if (premiers.size() < 2) return false;
    requete_.methode = std::string(premiers[0]);
    const std::string_view cible = premiers[1];
    const std::size_t q = cible.find('?');
    // Split at '?' before decoding, so an encoded %3F stays in the path: "/a%3Fb?c=1" gives "/a?b"
    // and the query "c=1", which is kept undecoded.
    requete_.chemin = decoderPourcent(cible.substr(0, q));
    if (q != std::string_view::npos) requete_.requete = std::string(cible.substr(q + 1));

    bool longueurVue = false;
    // Transfer-Encoding (501) wins over a Content-Length fault (400), which wins over a size.
    auto refuser = [&](int code) {
        // The first refusal stands unless a stronger one follows: an oversized length (413) then a
        // second Content-Length ends as 400, while a 400 is not replaced by a later 413.
        if (code == 501 || requete_.refus == 0 || (code == 400 && requete_.refus == 413)) {
            requete_.refus = code;
        }
    };
    for (std::size_t i = 1; i < lignes.size(); ++i) {
        const std::string_view ligne = lignes[i];
        const std::size_t deuxPoints = ligne.find(':');
        if (deuxPoints == std::string_view::npos) continue;
        const std::string nom = minuscules(ligne.substr(0, deuxPoints));
        const std::string_view valeur = rogner(ligne.substr(deuxPoints + 1));
        if (nom == "authorization") {
            // Only these two spellings of the scheme carry a token.
            if (valeur.size() >= 7 &&
                (valeur.starts_with("Bearer ") || valeur.starts_with("bearer "))) {
                requete_.jeton = std::string(rogner(valeur.substr(7)));
            }
        } else if (nom == "content-length") {
            // A body whose end two parts of a path could read differently is never handled.
            const auto longueur = lireLongueur(valeur);
            // A repeated header is refused even when both values agree, as with 5 and 5.
            if (!longueur || longueurVue) {
                refuser(400);
            } else if (*longueur > kCorpsMax) {
                refuser(413);
            } else {
                longueurCorps_ = *longueur;
            }
            longueurVue = true;
        } else if (nom == "transfer-encoding") {
            refuser(501);
        } else if (nom == "accept-encoding") {
            requete_.accepteGzip = accepteGzip(valeur);
        } else if (nom == "content-type") {
            requete_.typeContenu = minuscules(rogner(valeur.substr(0, valeur.find(';'))));
        } else if (nom == "host") {
            requete_.hote = std::string(valeur);
        } else if (nom == "cookie") {
            const std::string v = valeurCookie(valeur, kCookieAppareil);
            // When several Cookie headers are sent the last non-empty value wins; one without this
            // cookie does not erase it.
            if (!v.empty()) requete_.appareil = v;
        }
    }
    // A valid length may have been stored before a later header was refused, so it is cleared
    // here.
    if (requete_.refus != 0) longueurCorps_ = 0;
    return true;
}

}  // namespace lan
