#include "commandes.hpp"

#include <stdexcept>

namespace ferrolia {

namespace {

std::string_view nomType(TypeArgument type) {
    switch (type) {
        case TypeArgument::Texte:
            return "texte";
        case TypeArgument::Booleen:
            return "vrai/faux";
        case TypeArgument::Port:
            return "nombre entier de 0 à 65535";
        case TypeArgument::Octets:
            return "octets";
    }
    return "?";
}

bool estDuType(const nlohmann::json& valeur, TypeArgument type) {
    switch (type) {
        case TypeArgument::Texte:
            return valeur.is_string();
        case TypeArgument::Booleen:
            return valeur.is_boolean();
        case TypeArgument::Port:
            // JavaScript numbers reach us as unsigned, signed or floating JSON numbers.
            if (valeur.is_number_unsigned()) return valeur.get<std::uint64_t>() <= 65535;
            if (valeur.is_number_integer()) {
                const auto n = valeur.get<std::int64_t>();
                return n >= 0 && n <= 65535;
            }
            if (valeur.is_number_float()) {
                const double n = valeur.get<double>();
                return n >= 0 && n <= 65535 && n == static_cast<double>(static_cast<long>(n));
            }
            return false;
        case TypeArgument::Octets:
            return valeur.is_binary();
    }
    return false;
}

}  // namespace

std::string texteCommandeInconnue(std::string_view nom) {
    return "Commande inconnue : " + std::string(nom);
}
std::string texteArgumentsNonObjet() {
    return "Les arguments doivent être un objet JSON";
}
std::string texteArgumentManquant(std::string_view cle) {
    return "Argument manquant : " + std::string(cle);
}
std::string texteArgumentMalType(std::string_view cle, TypeArgument attendu) {
    return "Argument de type incorrect : " + std::string(cle) + " (" +
           std::string(nomType(attendu)) + " attendu)";
}

void TableCommandes::enregistrer(std::string nom, std::vector<Argument> arguments,
                                 Gestionnaire gestionnaire) {
    if (commandes_.contains(nom)) throw std::logic_error("commande enregistrée deux fois : " + nom);
    commandes_.emplace(std::move(nom), Commande{std::move(arguments), std::move(gestionnaire)});
}

ResultatCommande TableCommandes::executer(std::string_view nom,
                                          const nlohmann::json& arguments) const {
    const auto trouvee = commandes_.find(nom);
    if (trouvee == commandes_.end()) return ResultatCommande::echec(texteCommandeInconnue(nom));
    const Commande& commande = trouvee->second;

    // Commands without arguments may be called with nothing at all.
    const nlohmann::json vide = nlohmann::json::object();
    const nlohmann::json& args = arguments.is_null() ? vide : arguments;
    if (!args.is_object()) return ResultatCommande::echec(texteArgumentsNonObjet());
    for (const Argument& attendu : commande.arguments) {
        const auto valeur = args.find(attendu.cle);
        if (valeur == args.end() || valeur->is_null())
            return ResultatCommande::echec(texteArgumentManquant(attendu.cle));
        if (!estDuType(*valeur, attendu.type))
            return ResultatCommande::echec(texteArgumentMalType(attendu.cle, attendu.type));
    }
    try {
        return commande.gestionnaire(args);
    } catch (const std::exception& e) {
        // Errors are values at the bridge: an unexpected exception still becomes an answer.
        return ResultatCommande::echec(e.what());
    }
}

}  // namespace ferrolia
