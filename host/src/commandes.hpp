#pragma once

#include <functional>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ferrolia {

// What a command answers: a JSON result (null for "nothing") or an error text for the page.
class ResultatCommande {
  public:
    static ResultatCommande succes(nlohmann::json valeur = nullptr) {
        return ResultatCommande(std::move(valeur));
    }
    static ResultatCommande echec(std::string erreur) {
        return ResultatCommande(std::move(erreur));
    }

    bool ok() const { return std::holds_alternative<nlohmann::json>(contenu_); }
    const nlohmann::json& valeur() const { return std::get<nlohmann::json>(contenu_); }
    const std::string& erreur() const { return std::get<std::string>(contenu_); }

  private:
    explicit ResultatCommande(nlohmann::json valeur) : contenu_(std::move(valeur)) {}
    explicit ResultatCommande(std::string erreur) : contenu_(std::move(erreur)) {}
    std::variant<nlohmann::json, std::string> contenu_;
};

enum class TypeArgument {
    Texte,
    Booleen,
    Port,    // whole number 0–65 535
    Entier,  // whole number 0–65 535 that is not a port (a size in millimetres)
    Octets,  // raw bytes: only a call made by request body carries them
};

struct Argument {
    std::string cle;  // exact and case-sensitive
    TypeArgument type;
};

// A handler receives an object whose declared keys are present with the declared types.
using Gestionnaire = std::function<ResultatCommande(const nlohmann::json& arguments)>;

// The next bytes of a large argument, read as they arrive: how many were put into `tampon` (0 once
// all were given), or nullopt when reading them failed.
using LectureOctets = std::function<std::optional<std::size_t>(char* tampon, std::size_t taille)>;

// A handler that reads its bytes argument as it arrives; `arguments` holds the other keys.
using GestionnaireFlux =
    std::function<ResultatCommande(const nlohmann::json& arguments, const LectureOctets& lire)>;

// Reads `octets` in turn (they must outlive the reader).
LectureOctets lectureEnMemoire(std::string_view octets);

// The commands the page may send through the bridge. Arguments are checked here, before any
// handler runs, so a handler never sees a missing or wrongly typed key.
class TableCommandes {
  public:
    void enregistrer(std::string nom, std::vector<Argument> arguments, Gestionnaire gestionnaire);

    // A command whose Octets argument `cleFlux` (declared in `arguments`) may be read as it arrives
    // (executerFlux). Called by executer, it reads those bytes from the arguments.
    void enregistrerFlux(std::string nom, std::vector<Argument> arguments, std::string cleFlux,
                         GestionnaireFlux gestionnaire);

    ResultatCommande executer(std::string_view nom, const nlohmann::json& arguments) const;

    // True when the command reads its argument `cle` as it arrives.
    bool accepteFlux(std::string_view nom, std::string_view cle) const;

    // Runs such a command with that argument read through `lire`: the other arguments are checked
    // as executer checks them, and refused before anything is read.
    ResultatCommande executerFlux(std::string_view nom, const nlohmann::json& arguments,
                                  std::string_view cle, const LectureOctets& lire) const;

    bool contient(std::string_view nom) const { return commandes_.find(nom) != commandes_.end(); }

  private:
    struct Commande {
        std::vector<Argument> arguments;
        Gestionnaire gestionnaire;
        std::string cleFlux;  // empty unless the command can read its bytes as they arrive
        GestionnaireFlux flux;
    };
    std::optional<ResultatCommande> refus(const Commande& commande, const nlohmann::json& args,
                                          std::string_view sauf) const;
    static ResultatCommande lancer(const std::function<ResultatCommande()>& execution);
    std::map<std::string, Commande, std::less<>> commandes_;
};

// The texts of refused calls, shared with the tests.
std::string texteCommandeInconnue(std::string_view nom);
std::string texteArgumentsNonObjet();
std::string texteArgumentManquant(std::string_view cle);
std::string texteArgumentMalType(std::string_view cle, TypeArgument attendu);

}  // namespace ferrolia
