// The HTTP request reader: a pure function over bytes, fed in pieces as they arrive.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace lan {

struct Requete {
    std::string methode;
    std::string chemin;   // percent-decoded
    std::string requete;  // raw text after the first "?"
    std::string jeton;    // bearer token, empty when absent
    std::string corps;
    std::string adresseClient;        // the peer's IP address, set by the network side
    bool accepteGzip = false;         // Accept-Encoding names gzip
    std::string typeContenu;          // media type of Content-Type, lower-cased, without parameters
    std::optional<std::string> hote;  // Host header, when sent
    std::string appareil;             // the device cookie, empty when absent
    // 400 (bad or repeated Content-Length), 413 (body over the cap) or 501 (Transfer-Encoding):
    // answered with that status, never handled. 0 for a request to handle.
    int refus = 0;
};

enum class EtatLecture { EnCours, Complete, Abandon };

class LecteurRequete {
  public:
    // The head, blank line included, must fit in 64 KiB; longer bodies are refused (413).
    static constexpr std::size_t kTeteMax = 65'536;
    static constexpr std::size_t kCorpsMax = 4'194'304;

    // Takes the next bytes of the connection; bytes after a complete request are discarded.
    EtatLecture alimenter(std::string_view octets);

    // The peer closed or a read failed: a request whose head arrived is handled with the body
    // received so far; anything less is given up.
    EtatLecture finDeFlux();

    EtatLecture etat() const { return etat_; }
    bool teteLue() const { return teteLue_; }
    std::size_t longueurCorps() const { return longueurCorps_; }
    const Requete& requete() const { return requete_; }
    Requete& requete() { return requete_; }

  private:
    bool lireTete(std::string_view tete);
    void ajouterCorps(std::string_view octets);

    EtatLecture etat_ = EtatLecture::EnCours;
    bool teteLue_ = false;
    std::string tampon_;
    std::size_t longueurCorps_ = 0;
    Requete requete_;
};

// Whether an Accept-Encoding value accepts gzip.
bool accepteGzip(std::string_view valeur);

// The value of a Content-Length header: decimal digits only; nothing otherwise or on overflow.
std::optional<std::size_t> lireLongueur(std::string_view valeur);

// The name of the device cookie the service sets at a successful sign-in.
inline constexpr std::string_view kCookieAppareil = "zelvar_appareil";

// The value of one cookie in a Cookie header; empty when absent.
std::string valeurCookie(std::string_view entete, std::string_view nom);

}  // namespace lan
