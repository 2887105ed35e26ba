#include "appel_commande.hpp"

#include <cstdint>
#include <vector>

#include "commandes.hpp"

namespace ferrolia {

std::string texteMessageInvalide() {
    return "Message de commande invalide";
}

std::variant<AppelCommande, std::string> lireAppelCommande(std::string_view corps) {
    const auto finLigne = corps.find('\n');
    if (finLigne == std::string_view::npos) return texteMessageInvalide();
    const nlohmann::json enveloppe =
        nlohmann::json::parse(corps.substr(0, finLigne), nullptr, false);
    const std::string_view contenu = corps.substr(finLigne + 1);
    if (!enveloppe.is_object()) return texteMessageInvalide();
    const auto commande = enveloppe.find("commande");
    if (commande == enveloppe.end() || !commande->is_string()) return texteMessageInvalide();

    AppelCommande appel{commande->get<std::string>(), nlohmann::json::object()};
    if (const auto arguments = enveloppe.find("arguments");
        arguments != enveloppe.end() && !arguments->is_null()) {
        // Anything else than an object is left for the command table to refuse with its own text.
        appel.arguments = *arguments;
    }

    const auto cle = enveloppe.find("corps");
    if (cle == enveloppe.end() || cle->is_null()) {
        if (!contenu.empty()) return texteMessageInvalide();
        return appel;
    }
    const auto nature = enveloppe.find("nature");
    if (!cle->is_string() || !appel.arguments.is_object() ||
        appel.arguments.contains(cle->get_ref<const std::string&>()) || nature == enveloppe.end() ||
        !nature->is_string())
        return texteMessageInvalide();
    const std::string& genre = nature->get_ref<const std::string&>();
    if (genre == "texte") {
        appel.arguments[cle->get<std::string>()] = std::string(contenu);
    } else if (genre == "octets") {
        appel.arguments[cle->get<std::string>()] =
            nlohmann::json::binary(std::vector<std::uint8_t>(contenu.begin(), contenu.end()));
    } else {
        return texteMessageInvalide();
    }
    return appel;
}

std::string texteReponseAppel(const ResultatCommande& resultat) {
    nlohmann::json reponse = resultat.ok()
                                 ? nlohmann::json{{"ok", true}, {"valeur", resultat.valeur()}}
                                 : nlohmann::json{{"ok", false}, {"erreur", resultat.erreur()}};
    // Invalid UTF-8 (an odd file path) is replaced rather than failing the whole answer.
    return reponse.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ferrolia
