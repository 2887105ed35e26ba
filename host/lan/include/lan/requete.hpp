// The HTTP request reader: a pure function over bytes, fed in pieces as they arrive.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lan {

struct Requete {
    std::string methode;
    std::string chemin;   // percent-decoded
    std::string requete;  // raw text after the first "?"
    std::string jeton;    // bearer token, empty when absent
    std::string corps;
    std::string adresseClient;  // the peer's IP address, set by the network side
    bool accepteGzip = false;   // Accept-Encoding names gzip
};

enum class EtatLecture { EnCours, Complete, Abandon };

class LecteurRequete {
  public:
    // The head, blank line included, must fit in 64 KiB; bodies are cut at 4 MiB.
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

// The value of a Content-Length header: digits with an optional "+", capped at 4 MiB; 0 otherwise.
std::size_t lireLongueur(std::string_view valeur);

}  // namespace lan
