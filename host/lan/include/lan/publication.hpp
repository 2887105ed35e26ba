// A snapshot published in parts: the owner's page declares its tables, sends each table's records
// as a call of its own (read on that call's thread as it arrives, while the page sends the next),
// then the rest of the snapshot, which lays everything in at once. Until that last call nothing of
// the publication is visible; a new publication drops an unfinished one.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace lan {

// Bounds of one publication: tables declared, the length of a table's name, and the text received.
inline constexpr std::size_t kTablesPublicationMax = 64;
inline constexpr std::size_t kNomTableMax = 128;
inline constexpr std::size_t kOctetsPublicationMax = std::size_t{1} << 30;

// The texts of refused calls, shared with the tests.
std::string textePublicationInconnue();
std::string texteTablesDeclareesInvalides();
std::string textePartieInattendue(std::string_view table);
std::string textePartieManquante(std::string_view table);
std::string textePublicationTropGrande();
std::string textePartieNonListe(std::string_view table);
std::string texteTetePublicationInvalide();

struct IdPublication {
    std::string id;
};

class PublicationEnParties {
  public:
    explicit PublicationEnParties(std::size_t octetsMax = kOctetsPublicationMax)
        : octetsMax_(octetsMax) {}

    // Starts a publication of these tables (a JSON list of distinct, non-empty names); an
    // unfinished one is dropped. Gives its identifier, or the error text.
    std::variant<IdPublication, std::string> ouvrir(std::string_view tablesDeclarees);

    // Reads one declared table's records (a JSON list). Any error drops the publication.
    std::optional<std::string> ajouter(std::string_view publication, std::string_view table,
                                       std::string_view texte);

    // Takes the tables once every declared one has arrived, as the snapshot's "tables" object;
    // the error text otherwise. Either way the publication is over.
    std::variant<nlohmann::json, std::string> terminer(std::string_view publication);

    // Drops the publication if it is still the one under way.
    void abandonner(std::string_view publication);

  private:
    struct Partie {
        bool enLecture = false;
        std::optional<nlohmann::json> lue;
    };
    struct EnCours {
        std::string id;
        std::map<std::string, Partie, std::less<>> tables;  // the declared ones
        std::size_t octets = 0;                             // text received so far
    };
    std::size_t octetsMax_;
    std::mutex verrou_;
    std::optional<EnCours> enCours_;
    std::size_t compteur_ = 0;
};

}  // namespace lan
