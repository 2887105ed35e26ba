/*
 * Turns a request body into a command call, runs it and writes the answer as JSON.
 * executerAppelParCorps reads blocks until the first line feed and has lireEnteteAppel check that
 * line. The rest is then either handed to the command as a stream or gathered by lireReste and
 * parsed by lireAppelCommande. Malformed calls and read errors end in the same error text,
 * returned as a value rather than thrown.
 */
#include "appel_commande.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>


namespace ferrolia {

std::string texteMessageInvalide() {
    return "Message de commande invalide";
}

std::variant<EnteteAppel, std::string> lireEnteteAppel(std::string_view ligne) {
    // With exceptions off, bad JSON gives a discarded value, which is not an object and so is
    // refused by the next test.
    const nlohmann::json enveloppe = nlohmann::json::parse(ligne, nullptr, false);
    if (!enveloppe.is_object()) return texteMessageInvalide();
    const auto commande = enveloppe.find("commande");
    if (commande == enveloppe.end() || !commande->is_string()) return texteMessageInvalide();

    EnteteAppel entete{{commande->get<std::string>(), nlohmann::json::object()}, {}, false};
    nlohmann::json& arguments = entete.appel.arguments;
    // Absent and null both leave the empty object set above.
    if (const auto donnees = enveloppe.find("arguments");
        donnees != enveloppe.end() && !donnees->is_null()) {
        // Anything else than an object is left for the command table to refuse with its own text.
        arguments = *donnees;
    }

    const auto cle = enveloppe.find("corps");
    // No content is announced, so the key stays empty and "nature" is not looked at.
    if (cle == enveloppe.end() || cle->is_null()) return entete;
    const auto nature = enveloppe.find("nature");
    // An empty key is refused because it marks a call without content. The arguments must be an
    // object to receive the content, and the key must be new there, or the content would overwrite
    // an argument already given.
    if (!cle->is_string() || cle->get_ref<const std::string&>().empty() ||
        !arguments.is_object() || arguments.contains(cle->get_ref<const std::string&>()) ||
        nature == enveloppe.end() || !nature->is_string())
        return texteMessageInvalide();
    const std::string& genre = nature->get_ref<const std::string&>();
    if (genre != "texte" && genre != "octets") return texteMessageInvalide();
    entete.cleCorps = cle->get<std::string>();
    entete.octets = genre == "octets";
    return entete;
}

std::variant<AppelCommande, std::string> lireAppelCommande(std::string_view corps) {
    const auto finLigne = corps.find('\n');
    // The first line feed is the boundary, so the JSON must fit on one line; later ones belong to
    // the content.
    if (finLigne == std::string_view::npos) return texteMessageInvalide();
    auto lu = lireEnteteAppel(corps.substr(0, finLigne));
    if (auto* erreur = std::get_if<std::string>(&lu)) return std::move(*erreur);
    EnteteAppel& entete = std::get<EnteteAppel>(lu);
    const std::string_view contenu = corps.substr(finLigne + 1);
    if (entete.cleCorps.empty()) {
        if (!contenu.empty()) return texteMessageInvalide();
        return std::move(entete.appel);
    }
    // Creates the entry: lireEnteteAppel has made sure that the arguments are an object without
    // this key. Empty content is valid and gives an empty text or binary value.
    nlohmann::json& argument = entete.appel.arguments[entete.cleCorps];
    if (entete.octets)
        argument = nlohmann::json::binary(std::vector<std::uint8_t>(contenu.begin(), contenu.end()));
    else
        argument = std::string(contenu);
    return std::move(entete.appel);
}

namespace {

// Reads the rest of a body after `tout`, what was read of it already; nullopt on a read error.
std::optional<std::string> lireReste(const LectureOctets& lire, std::size_t tailleAnnoncee,
                                     std::string tout) {
    // The announced size is only a hint: it reserves at most 1 GiB up front, and a longer body
    // still grows the buffer as it arrives.
    constexpr std::size_t RESERVE_MAX = std::size_t{1} << 30;
    constexpr std::size_t TRANCHE = std::size_t{1} << 20;
    // The extra byte leaves room for the read that reports the end. With 5,000,000 bytes announced
    // and 65,536 already read, the first read may ask for 4,934,465; once 4,934,464 have come, one
    // free byte remains and the buffer need not grow.
    tout.reserve(std::max(std::min(tailleAnnoncee, RESERVE_MAX), tout.size()) + 1);
    for (;;) {
        // Fills what was reserved first, so a body of the announced size is read in one go.
        const std::size_t deja = tout.size();
        const std::size_t place = tout.capacity() > deja ? tout.capacity() - deja : TRANCHE;
        tout.resize(deja + place);
        // The reader may give fewer bytes than asked. Zero means the end and nullopt an error, so
        // a short read just leads to another turn.
        const std::optional<std::size_t> lus = lire(tout.data() + deja, place);
        if (!lus) return std::nullopt;
        tout.resize(deja + *lus);
        if (*lus == 0) return tout;
    }
}

}  // namespace

ResultatCommande executerAppelParCorps(const TableCommandes& table,
                                       const LectureOctets& lireCorps,
                                       std::size_t tailleAnnoncee) {
    constexpr std::size_t TRANCHE = std::size_t{1} << 16;
    std::string tete;
    std::size_t finLigne = std::string::npos;
    bool fini = false;
    while (finLigne == std::string::npos && !fini) {
        const std::size_t deja = tete.size();
        tete.resize(deja + TRANCHE);
        const std::optional<std::size_t> lus = lireCorps(tete.data() + deja, TRANCHE);
        if (!lus) return ResultatCommande::echec(texteMessageInvalide());
        tete.resize(deja + *lus);
        // Searches the new bytes only, as the earlier blocks held no line feed.
        finLigne = tete.find('\n', deja);
        fini = *lus == 0;
    }
    // The body ended before its first line did.
    if (finLigne == std::string::npos) return ResultatCommande::echec(texteMessageInvalide());

    auto lu = lireEnteteAppel(std::string_view(tete).substr(0, finLigne));
    if (auto* erreur = std::get_if<std::string>(&lu)) return ResultatCommande::echec(*erreur);
    const EnteteAppel& entete = std::get<EnteteAppel>(lu);
    if (entete.octets && table.accepteFlux(entete.appel.commande, entete.cleCorps)) {
        // What came with the first line is handed out first.
        std::string_view debut = std::string_view(tete).substr(finLigne + 1);
        // Each call serves either the bytes left from the first blocks or the body itself. With
        // 100 bytes left and a buffer of 64, it gives 64, then 36, then reads on. It refers to
        // locals of this function, so it must not be kept after executerFlux returns.
        const LectureOctets lire = [&](char* tampon,
                                       std::size_t taille) -> std::optional<std::size_t> {
            if (debut.empty()) return fini ? 0 : lireCorps(tampon, taille);
            const std::size_t n = std::min(taille, debut.size());
            std::copy_n(debut.data(), n, tampon);
            debut.remove_prefix(n);
            return n;
        };
        return table.executerFlux(entete.appel.commande, entete.appel.arguments, entete.cleCorps,
                                  lire);
    }

    const std::optional<std::string> corps =
        fini ? std::optional(std::move(tete)) : lireReste(lireCorps, tailleAnnoncee, std::move(tete));
    if (!corps) return ResultatCommande::echec(texteMessageInvalide());
    // Parses the first line a second time, now with its content, so whole bodies follow the same
    // rules as a direct lireAppelCommande call.
    auto appel = lireAppelCommande(*corps);
    if (auto* erreur = std::get_if<std::string>(&appel)) return ResultatCommande::echec(*erreur);
    const AppelCommande& appelLu = std::get<AppelCommande>(appel);
    return table.executer(appelLu.commande, appelLu.arguments);
}

std::string texteReponseAppel(const ResultatCommande& resultat) {
    // A list made only of pairs that start with a string becomes a JSON object. Just one branch is
    // evaluated, so the value is read on success and the error on failure.
    nlohmann::json reponse = resultat.ok()
                                 ? nlohmann::json{{"ok", true}, {"valeur", resultat.valeur()}}
                                 : nlohmann::json{{"ok", false}, {"erreur", resultat.erreur()}};
    // Invalid UTF-8 (an odd file path) is replaced rather than failing the whole answer.
    return reponse.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace ferrolia
