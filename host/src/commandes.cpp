/*
 * Holds the table of commands, checks each call against the arguments declared for it and runs its
 * handler. A call comes either with all its arguments in JSON (executer) or with one byte argument
 * read piece by piece (executerFlux); both go through refus, then lancer. A command registered
 * with enregistrerFlux can be run both ways, because an in-memory handler is built around its
 * streaming one. Mistakes in registration throw, while a bad call gets a failed ResultatCommande.
 */
#include "commandes.hpp"

#include <algorithm>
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
        case TypeArgument::Entier:
            return "nombre entier de 0 à 65535";
        case TypeArgument::Octets:
            return "octets";
    }
    return "?";
}

// Tells whether a value can stand for the declared type. Nothing is converted: the text "80" is
// not an integer.
bool estDuType(const nlohmann::json& valeur, TypeArgument type) {
    switch (type) {
        case TypeArgument::Texte:
            return valeur.is_string();
        case TypeArgument::Booleen:
            return valeur.is_boolean();
        case TypeArgument::Port:
        case TypeArgument::Entier:
            // JavaScript numbers reach us as unsigned, signed or floating JSON numbers.
            if (valeur.is_number_unsigned()) return valeur.get<std::uint64_t>() <= 65535;
            // is_number_integer is also true for unsigned values, which the line above has already
            // settled, so what arrives here is signed and may be negative.
            if (valeur.is_number_integer()) {
                const auto n = valeur.get<std::int64_t>();
                return n >= 0 && n <= 65535;
            }
            if (valeur.is_number_float()) {
                const double n = valeur.get<double>();
                // A whole number written as a float is accepted: 8080.0 passes, 8080.5 does not,
                // since the cast gives 8080. The range is tested first, so the cast never sees a
                // value that a long cannot hold.
                return n >= 0 && n <= 65535 && n == static_cast<double>(static_cast<long>(n));
            }
            return false;
        case TypeArgument::Octets:
            // Parsing JSON text never yields a binary value, so this holds only for arguments
            // whose bytes the host put in itself; a Base64 string is refused.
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

// The reader keeps a view and not a copy, so the bytes must outlive it. Each call hands out the
// next part and shortens the view: 5 bytes read with a buffer of 4 give 4, then 1, then 0 for the
// end.
LectureOctets lectureEnMemoire(std::string_view octets) {
    return [octets](char* tampon, std::size_t taille) mutable -> std::optional<std::size_t> {
        const std::size_t n = std::min(taille, octets.size());
        std::copy_n(octets.data(), n, tampon);
        octets.remove_prefix(n);
        return n;
    };
}

void TableCommandes::enregistrer(std::string nom, std::vector<Argument> arguments,
                                 Gestionnaire gestionnaire) {
    // Without this test, emplace would silently keep the first command and drop the second.
    if (commandes_.contains(nom)) throw std::logic_error("commande enregistrée deux fois : " + nom);
    commandes_.emplace(std::move(nom), Commande{std::move(arguments), std::move(gestionnaire), {}, {}});
}

void TableCommandes::enregistrerFlux(std::string nom, std::vector<Argument> arguments,
                                     std::string cleFlux, GestionnaireFlux gestionnaire) {
    const bool declaree = std::any_of(arguments.begin(), arguments.end(), [&](const Argument& a) {
        return a.cle == cleFlux && a.type == TypeArgument::Octets;
    });
    if (!declaree) throw std::logic_error("argument d'octets non déclaré : " + cleFlux);
    // The handler is copied here because the original is moved into `flux` below. Reading
    // args[cle] without a check relies on refus having run first: the key is declared as Octets,
    // so it is present and binary by then.
    Gestionnaire enMemoire = [cle = cleFlux, gestionnaire](const nlohmann::json& args) {
        const auto& octets = args[cle].get_binary();
        return gestionnaire(args, lectureEnMemoire(std::string_view(
                                      reinterpret_cast<const char*>(octets.data()), octets.size())));
    };
    // `nom` is copied, not moved, because the next line looks the command up by it. On a duplicate
    // name this call throws before the existing command's stream fields are touched.
    enregistrer(nom, std::move(arguments), std::move(enMemoire));
    Commande& commande = commandes_.find(nom)->second;
    commande.cleFlux = std::move(cleFlux);
    commande.flux = std::move(gestionnaire);
}

// Returns the first objection in the order of declaration, or nullopt when the call may run. A
// null argument counts as missing, and arguments that were not declared are ignored. `sauf` names
// the one that travels outside the JSON.
std::optional<ResultatCommande> TableCommandes::refus(const Commande& commande,
                                                      const nlohmann::json& args,
                                                      std::string_view sauf) const {
    if (!args.is_object()) return ResultatCommande::echec(texteArgumentsNonObjet());
    for (const Argument& attendu : commande.arguments) {
        if (attendu.cle == sauf) continue;
        const auto valeur = args.find(attendu.cle);
        if (valeur == args.end() || valeur->is_null())
            return ResultatCommande::echec(texteArgumentManquant(attendu.cle));
        if (!estDuType(*valeur, attendu.type))
            return ResultatCommande::echec(texteArgumentMalType(attendu.cle, attendu.type));
    }
    return std::nullopt;
}

ResultatCommande TableCommandes::lancer(const std::function<ResultatCommande()>& execution) {
    try {
        return execution();
    } catch (const std::exception& e) {
        // Errors are values at the bridge: an unexpected exception still becomes an answer.
        return ResultatCommande::echec(e.what());
    }
}

ResultatCommande TableCommandes::executer(std::string_view nom,
                                          const nlohmann::json& arguments) const {
    const auto trouvee = commandes_.find(nom);
    if (trouvee == commandes_.end()) return ResultatCommande::echec(texteCommandeInconnue(nom));
    const Commande& commande = trouvee->second;

    // Commands without arguments may be called with nothing at all.
    const nlohmann::json vide = nlohmann::json::object();
    // Both choices are existing objects, so `args` refers to one of them without copying large
    // arguments. `vide` needs to be a named local to live until the handler returns.
    const nlohmann::json& args = arguments.is_null() ? vide : arguments;
    if (auto refuse = refus(commande, args, {})) return std::move(*refuse);
    return lancer([&] { return commande.gestionnaire(args); });
}

bool TableCommandes::accepteFlux(std::string_view nom, std::string_view cle) const {
    const auto trouvee = commandes_.find(nom);
    // The test on `flux` matters: an ordinary command has an empty cleFlux, which an empty `cle`
    // would otherwise match.
    return trouvee != commandes_.end() && trouvee->second.flux && trouvee->second.cleFlux == cle;
}

ResultatCommande TableCommandes::executerFlux(std::string_view nom,
                                              const nlohmann::json& arguments,
                                              std::string_view cle,
                                              const LectureOctets& lire) const {
    if (!accepteFlux(nom, cle)) {
        if (!contient(nom)) return ResultatCommande::echec(texteCommandeInconnue(nom));
        // The argument would have to be held whole: only the callers that ask first come here.
        return ResultatCommande::echec(texteArgumentMalType(cle, TypeArgument::Octets));
    }
    const Commande& commande = commandes_.find(nom)->second;
    const nlohmann::json vide = nlohmann::json::object();
    const nlohmann::json& args = arguments.is_null() ? vide : arguments;
    // The content must come from the stream alone. refus skips this key and would not notice a
    // second value for it in the JSON, so it is turned down here.
    if (args.is_object() && args.contains(cle))
        return ResultatCommande::echec(texteArgumentMalType(cle, TypeArgument::Octets));
    if (auto refuse = refus(commande, args, cle)) return std::move(*refuse);
    // `lire` is first used by the handler, so a refused call consumes none of the stream.
    return lancer([&] { return commande.flux(args, lire); });
}

}  // namespace ferrolia
